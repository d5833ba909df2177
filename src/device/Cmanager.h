// The single device manager: the serial port, the connection options, what the device holds and
// what the user edited, and every exchange with the device.
#pragma once

#include "CConnOptions.h"
#include "CDeviceConf.h"
#include "ILogSink.h"
#include "IProgressBar.h"
#include "Rs232.h"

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

    // Set by the worker and the progress dialog for one task; not owned.
    void SetWorker(TThread* thread) { worker = thread; }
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

    static bool instanceExists;

    static constexpr int32_t StatusAccepted = 10;

    bool Exchange(const std::string& line, std::string& reply);
    // Where a single-command operation moves the bar: once its reply has arrived, or only once
    // the device has accepted it.
    enum class ProgressAt { Reply, Acceptance };
    bool SessionCommand(const std::string& line, std::string& report, ProgressAt progressAt);
    void AppendLogLine();
    void AdvanceProgressBar();
    static void AppendNote(std::string& report, const std::string& prefix,
                           const std::string& reply);
};
