// The single device manager: the serial port, the connection options, what the device holds and
// what the user edited, and every exchange with the device.
#pragma once

#include "device/CConnOptions.h"
#include "device/CDeviceConf.h"
#include "device/ILogSink.h"
#include "device/IProgressBar.h"
#include "link/Rs232.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TThread;

class CManager {
public:
    // Where the last device operation found that its replies may belong to other commands. Such
    // an operation gives false, and nothing of those replies is kept.
    struct Doubt {
        enum class In : uint8_t { Nothing, Login, Read, Write };
        In in = In::Nothing;
        // Of a write: whether the transmission parameters or the password were among the
        // settings that the device may or may not have taken.
        bool transmission = false;
        bool password = false;
    };

    CManager(); // throws std::runtime_error when an instance exists already
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    bool Connect();
    void Disconnect();
    bool SetOptions(const CConnOptions& newOptions);
    bool SetConf(const CDeviceConf& conf);
    bool IsModified() const;

    // The command exchange; the device operations below are built on it.
    bool SendCommand(const std::string& line);
    bool ReceiveReply(std::string& reply);
    static int32_t ParseReply(const std::string& reply, bool collect,
                              std::vector<std::string>* arguments);
    void Log(const std::string& text);
    void StepProgress(int32_t amount);
    // How long the line must stay silent to count as quiet.
    static int32_t QuietMilliseconds(int32_t baudRate);

    // The device operations; each appends a note to `report` for every refused command.
    bool Login(std::string& report);
    bool Logout(std::string& report);
    bool Save(std::string& report);
    bool ReadAll(std::string& report);
    bool WriteAll(std::string& report);

    const CConnOptions& Options() const { return options; }
    const CDeviceConf& DeviceConf() const { return deviceConf; }
    const CDeviceConf& EditConf() const { return editConf; }
    bool IsConnected() const { return connected; }
    bool IsLoggedIn() const { return loggedIn; }
    const OpenFailure& PortFailure() const { return port.LastOpenFailure(); }
    // The device went away during an exchange and the port is already closed; Disconnect
    // leaves the connected state, Connect tries again.
    bool DeviceGone() const { return port.DeviceGone(); }
    // The device took a new password in this run; the login password followed it.
    bool PasswordChanged() const { return passwordChanged; }
    // The last login was answered, and not with acceptance.
    bool LoginRefused() const { return loginRefused; }
    const Doubt& LastDoubt() const { return doubt; }

    // Set by the worker and the progress dialog for one task; not owned.
    // The worker's stop request also ends a write that waits for the line.
    void SetWorker(TThread* thread);
    TThread* Worker() const { return worker; }
    void SetProgressBar(IProgressBar* bar) { progressBar = bar; }
    IProgressBar* ProgressBar() const { return progressBar; }
    // Set once by the main window; not owned.
    void SetLogSink(ILogSink* sink) { logSink = sink; }

private:
    TThread* worker = nullptr;
    IProgressBar* progressBar = nullptr;
    std::string logLine;
    int32_t progressStep = 0;
    bool connected = false;
    bool loggedIn = false;
    CDeviceConf deviceConf;
    CDeviceConf editConf;
    RS232 port;
    CConnOptions options;
    ILogSink* logSink = nullptr;
    std::string lastCommand;    // the line being answered, for telling an echo from a reply
    bool lineUnsettled = false; // the last exchange ended without a good reply
    // The earliest moment the last command line can have reached the device: a line that
    // begins before it answers something else.
    std::chrono::steady_clock::time_point lineSentAt{};
    std::size_t discardedUnlogged = 0; // from the connect, named before the first command
    // What the current operation has seen of its replies: one was taken, so bytes before the
    // next reply put it in doubt; the last one did not fit its command; the replies went out
    // of step, counting from the reply before the current one or from the current one.
    bool inOperation = false;
    bool replyTaken = false;
    bool lastReplyMisfit = false;
    bool stepLost = false;
    bool lostAtPrevious = false;
    // An accepted login whose reply nothing has confirmed yet: bytes that come before the
    // reply of the next command put the login itself in doubt.
    bool loginUnconfirmed = false;
    std::size_t linesWritten = 0; // command lines written to the port since it was opened
    Doubt doubt;
    bool passwordChanged = false;
    bool loginRefused = false;

    static bool instanceExists;

    static constexpr int32_t StatusAccepted = 10;
    static constexpr int ReadAttempts = 2;
    static constexpr int32_t QuietMinimumMs = 20;
    static constexpr int32_t QuietByteTimes = 10;
    static constexpr int32_t BitsPerByte = 10; // start, eight data bits, stop

    // One device operation: while it runs its replies are watched for lost steps.
    class Operation {
    public:
        explicit Operation(CManager& manager);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        CManager& manager;
    };
    // Which operation a refusal note is for; each has its own opening words.
    enum class NoteFor { Session, Read, Write };
    enum class RowsEnd { Done, Failed, OutOfStep };

    bool Exchange(const std::string& line, std::string& reply);
    void LoseStep(bool atPrevious);
    // A reply that does not fit its command: the step is lost unless the line is quiet right
    // after it and the reply before it fitted. False on a stop request.
    bool CheckMisfit();
    void ReplyFitted() { lastReplyMisfit = false; }
    void LogDropped(std::size_t count);
    RowsEnd ReadRows(std::string& report, int32_t& progressed);
    void ForgetWrite(std::size_t firstRow, std::size_t lastRow, const CDeviceConf& before,
                     const std::string& passwordBefore, bool passwordChangedBefore);
    // Where a single-command operation moves the bar: once its reply has arrived, or only once
    // the device has accepted it.
    enum class ProgressAt { Reply, Acceptance };
    bool SessionCommand(const std::string& line, std::string& report, ProgressAt progressAt);
    bool WaitForQuietLine(std::size_t& discarded);
    static int32_t WireMilliseconds(std::size_t bytes, int32_t baudRate);
    static std::chrono::microseconds WireTime(std::size_t bytes, int32_t baudRate);
    bool StopRequested() const;
    bool IsEcho(const std::string& line) const;
    bool ByteFollows(char& byte, bool& failed);
    // For a line that began at `begunAt`, before its command could have reached the device.
    bool DropsEarlyLine(std::string& gathered, std::chrono::steady_clock::time_point& begunAt,
                        bool& failed);
    void FollowDevicePassword();
    // A received line as the log and the notes show it: the answer to a password command keeps
    // only its status.
    std::string Shown(const std::string& line) const;
    void LogReceived(const std::string& line);
    void AppendLogLine();
    void AdvanceProgressBar();
    void AppendNote(std::string& report, NoteFor kind, const std::string& reply) const;
};
