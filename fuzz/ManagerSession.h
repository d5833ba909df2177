// A manager connected to the in-memory port, with the log and the progress it reports recorded.
#pragma once

#include "device/Cmanager.h"
#include "device/ILogSink.h"
#include "device/IProgressBar.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ManagerSession : private ILogSink, private IProgressBar {
public:
    // Connected with the locale's separator and the port's parity and baud rate as given.
    ManagerSession(char separator, uint8_t parity, int32_t baudRate = 9600);
    ~ManagerSession() override;
    ManagerSession(const ManagerSession&) = delete;
    ManagerSession& operator=(const ManagerSession&) = delete;

    // Logged in on an accepted PASS, holding a valid edited record that differs from the device's.
    // `password` is what the user typed as the login and the edited password; where the manager
    // must refuse it, the default login password and the record's own are used.
    void LogIn(const std::string& password = CConnOptions::DefaultPassword());

    CManager& Manager() { return manager; }
    // No operation has run since the login: nothing has confirmed its reply yet.
    bool LoginUnconfirmed() const { return loginUnconfirmed; }
    void OperationRan() { loginUnconfirmed = false; }
    const std::vector<std::string>& LogLines() const { return logLines; }
    int Progress() const { return progress; }

    // Where the next command line will start among the bytes written.
    std::size_t WrittenSoFar() const;
    // The lines written from `offset` on, each without its CR LF.
    std::vector<std::string> LinesSince(std::size_t offset) const;
    // Every byte written so far is whole lines, each ended by CR LF and holding no other CR or LF.
    bool WrittenAsLines() const;

private:
    // Connects anew with `password` as the login password; true when the login succeeded.
    bool TryLogIn(const std::string& password);
    void AppendLine(const std::string& line) override { logLines.push_back(line); }
    void StepBy(int amount) override { progress += amount; }

    CManager manager;
    std::vector<std::string> logLines;
    int progress = 0;
    bool loginUnconfirmed = false;
};
