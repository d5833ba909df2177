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
    // How long the line must stay silent before a command that follows a broken exchange.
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
    // While a read or write runs, a reply's log line waits for the progress step that follows it,
    // so that both reach the UI thread in one hand-over.
    bool holdReplyLog = false;
    bool replyLogHeld = false;
    bool connected = false;
    bool loggedIn = false;
    CDeviceConf deviceConf;
    CDeviceConf editConf;
    RS232 port;
    CConnOptions options;
    ILogSink* logSink = nullptr;
    std::string lastCommand;    // the line being answered, for telling an echo from a reply
    bool lineUnsettled = false; // the last exchange ended without a good reply
    // When the last command line has left the wire, at the port's baud rate.
    std::chrono::steady_clock::time_point lineSentAt{};
    std::size_t discardedUnlogged = 0;
    bool passwordChanged = false;
    bool loginRefused = false;

    static bool instanceExists;

    static constexpr int32_t StatusAccepted = 10;
    static constexpr int32_t QuietMinimumMs = 20;
    static constexpr int32_t QuietByteTimes = 10;
    static constexpr int32_t BitsPerByte = 10; // start, eight data bits, stop

    bool Exchange(const std::string& line, std::string& reply);
    // Where a single-command operation moves the bar: once its reply has arrived, or only once
    // the device has accepted it.
    enum class ProgressAt { Reply, Acceptance };
    bool SessionCommand(const std::string& line, std::string& report, ProgressAt progressAt);
    bool WaitForQuietLine(std::size_t& discarded);
    static int32_t WireMilliseconds(std::size_t bytes, int32_t baudRate);
    bool StopRequested() const;
    bool IsEcho(const std::string& line) const;
    void FollowDevicePassword();
    // A text on its way to the log or a box, with the passwords in force masked.
    std::string WithoutPasswords(const std::string& text) const;
    void LogReceived(const std::string& line);
    void LogReply(const std::string& line);
    void FlushHeldLog();
    void AppendLogLine();
    void AdvanceProgressBar();
    void AppendNote(std::string& report, const std::string& prefix, const std::string& reply) const;
};
