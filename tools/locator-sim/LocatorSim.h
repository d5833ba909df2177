// A simulated locator on the master side of a pseudo-terminal: it speaks the device protocol,
// keeps its own settings, and misbehaves on demand, for tests and for people.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The device's own settings, held in the protocol's text forms.
struct DeviceSettings {
    std::string flags = "100";                      // GANM/SANM: one '0' or '1' per slot
    std::array<std::string, 4> corners = {"N5400.0000", "N4900.0000", "E01400.0000",
                                          "E02400.0000"}; // GBND/SBND: N, S, W, E
    std::string mask = "111111111";                 // GNMK/SNMK: bit 0 first
    std::array<std::string, 3> numbers = {"48600100200", "", ""}; // "" is an empty slot
    int timeHole = 300;                             // GTBN/STBN
    int stopBits = 1, parity = 0, baudRate = 9600;  // GTPM/STPM
    std::string password;                           // PASS/SPAS; the program's default
    DeviceSettings();
};

enum class Fault {
    None,
    Refuse,     // answers with a refusal status
    Silent,     // answers nothing
    Partial,    // sends the first half of the reply, then nothing
    Garbage,    // puts random printable bytes into the reply before its CR LF
    NulBytes,   // puts NUL bytes between the reply's bytes
    StrayCrLf,  // sends a CR LF before the reply
    NoSpace,    // sends the status without the space ("10\r\n")
    HangUp,     // closes the line instead of answering
};

class LocatorSim {
public:
    explicit LocatorSim(DeviceSettings initial = {});
    ~LocatorSim(); // stops and removes a published link
    LocatorSim(const LocatorSim&) = delete;
    LocatorSim& operator=(const LocatorSim&) = delete;

    bool Start(); // opens a pseudo-terminal pair and serves it on a thread of its own
    void Stop();
    // After a hang-up: a new pseudo-terminal, published again under the same name.
    bool Restart();
    const std::string& SlavePath() const;

    // Makes the link `folder`/COMn to the slave side; removed by Stop or the destructor.
    bool Publish(const std::string& folder, int comNumber);

    // `command` is the command word ("GTBN"), or "*" for every command.
    void SetFault(const std::string& command, Fault fault, bool once = true);
    void ClearFaults();
    // Sends and takes every byte at this many baud (10 bits a byte); 0 is as fast as possible.
    void SetPacing(int baud);

    std::vector<std::string> ReceivedLines() const; // as received, CR LF included
    std::string ReceivedBytes() const;
    void ClearReceived();
    DeviceSettings Current() const;
    DeviceSettings Permanent() const; // the copy SAVE keeps
    bool LoggedIn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace sim
