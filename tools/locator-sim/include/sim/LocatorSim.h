// A simulated locator on the master side of a pseudo-terminal: it speaks the device protocol,
// keeps its own settings, and misbehaves on demand, for tests and for people.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/DeviceSettings.h"
#include "sim/LocatorDevice.h"

namespace sim {

// What a faulted command does to the device: Refuse, Silent, HangUp and Stream leave the
// settings and the login as they were; the others let the command take effect and spoil only
// its reply.
enum class Fault {
    None,
    Refuse,        // answers StatusRefused ("60 \r\n")
    Silent,        // answers nothing
    Partial,       // sends the first half of the reply (rounded down), then nothing
    Garbage,       // puts eight random printable bytes (no space) into the reply before its CR LF
    NulBytes,      // puts a NUL byte before every byte of the reply
    StrayCrLf,     // sends a CR LF before the reply
    NoSpace,       // sends the status and CR LF alone ("10\r\n")
    HangUp,        // closes the line instead of answering; nothing is served until Restart
    Stream,        // sends '.' once every stream interval, never a CR LF, until the next line
    Echo,          // sends the command line back, CR LF included, before the reply
    ExtraLine,     // sends one line more after the reply: the accepting status alone ("10 \r\n")
    HangUpInReply, // sends the first half of the reply, then closes the line as HangUp does
    // One line more like ExtraLine, but only after a pause: once the next line has arrived,
    // before that line's own reply.
    ExtraLineAfterPause,
    // Takes effect, but its reply goes out only once the next line has arrived, before that
    // line's own reply: a device that answers after the program has given up waiting.
    LateReply,
};

class LocatorSim {
public:
    // Called on the simulator's thread with each line received (`received` true) and each
    // reply sent, CR LF included; set it before Start.
    using Trace = std::function<void(const std::string& line, bool received)>;

    explicit LocatorSim(DeviceSettings initial = {});
    ~LocatorSim(); // stops and removes a published link
    LocatorSim(const LocatorSim&) = delete;
    LocatorSim& operator=(const LocatorSim&) = delete;

    bool Start(); // opens a pseudo-terminal pair and serves it on a thread of its own
    void Stop();
    // After a hang-up: a new pseudo-terminal, published again under the same name, and a device
    // that waits for a new login.
    bool Restart();
    const std::string& SlavePath() const;
    bool HungUp() const;

    // Makes the link `folder`/COMn to the slave side; removed by Stop or the destructor. A
    // dangling link of that name is replaced; a link that still leads to a device, or anything
    // else of that name, is left alone and refused.
    bool Publish(const std::string& folder, int comNumber);

    // `command` is a whole command line without CR LF ("GBND 2"), a command word ("GTBN"), or
    // "*" for every command; a line is matched in that order. Fault::None removes the entry.
    void SetFault(const std::string& command, Fault fault, bool once = true);
    // Answers `command` with `rawReply` exactly as given instead of the device's answer; the
    // command does not take effect.
    void SetReply(const std::string& command, const std::string& rawReply, bool once = true);
    void ClearFaults();
    // Sends and takes every byte at this many baud (10 bits a byte); 0 is as fast as possible.
    // A reply goes out only once the whole command "could" have arrived at that rate.
    void SetPacing(int baud);
    void SetStreamInterval(int milliseconds); // for Fault::Stream; 100 ms unless set
    // For Fault::Stream: sent at once, paced like a reply, before the first '.'; none unless set.
    void SetStreamLead(const std::string& bytes);
    // Sends bytes unprompted, paced like a reply.
    void SendRaw(const std::string& bytes);
    void SetTrace(Trace trace);

    std::vector<std::string> ReceivedLines() const; // as received, CR LF included
    std::string ReceivedBytes() const;
    std::string SentBytes() const; // every byte written to the line, in order
    // When each byte of ReceivedBytes was taken from the line and each of SentBytes written to
    // it; kept only once SetTimestamps(true) has been called (eight bytes for every byte).
    using TimePoint = std::chrono::steady_clock::time_point;
    void SetTimestamps(bool keep);
    std::vector<TimePoint> ReceivedTimes() const;
    std::vector<TimePoint> SentTimes() const;
    void ClearReceived(); // forgets what was received and sent, and frees the records
    // Waits until at least `count` lines have been received since the last ClearReceived.
    bool WaitReceived(std::size_t count, int timeoutMs) const;
    DeviceSettings Current() const;
    DeviceSettings Permanent() const; // the copy SAVE keeps
    bool LoggedIn() const;
    // The baud rate and stop bits that the other side set on the line; false when there is no
    // line or its rate is not one of the protocol's.
    bool LineSettings(int& baudRate, int& stopBits) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace sim
