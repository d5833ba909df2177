// What the manager suites share: a recording log page and progress bar, a worker that runs one
// manager call, and a manager wired to a simulated locator on COM1.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RecordingLog.h"
#include "SimPort.h"
#include "ValidConf.h"
#include "WireLines.h"
#include "device/Cmanager.h"
#include "platform/TThread.h"

class RecordingBar : public IProgressBar {
public:
    void StepBy(int amount) override {
        steps.push_back(amount);
        position = std::min(100, std::max(0, position + amount));
    }
    int position = 0;
    std::vector<int> steps;
};

// Runs `body` on a worker set into the manager, the way the exchange worker does.
class ManagerWorker : public TThread {
public:
    ManagerWorker(CManager& manager, std::function<bool()> body)
        : manager(manager), body(std::move(body)) {
        manager.SetWorker(this);
    }
    ~ManagerWorker() override {
        Terminate();
        WaitFor();
        manager.SetWorker(nullptr);
    }
    bool Result() const { return ReturnValue == 1; }

protected:
    void Execute() override { ReturnValue = body() ? 1 : 0; }

private:
    CManager& manager;
    std::function<bool()> body;
};

class ManagerTest : public ::testing::Test {
protected:
    static constexpr int ShortTimeout = 250;

    explicit ManagerTest(sim::DeviceSettings settings = {}) : simPort(std::move(settings)) {
        manager.SetLogSink(&log);
        manager.SetProgressBar(&bar);
    }

    sim::LocatorSim& Sim() { return simPort.Sim(); }

    static CConnOptions ShortOptions() {
        CConnOptions options;
        options.timeout = ShortTimeout;
        return options;
    }

    void Connect() {
        ASSERT_TRUE(manager.SetOptions(ShortOptions()));
        ASSERT_TRUE(manager.Connect());
    }

    // Connected and logged in, with the login's traces cleared away.
    void LogIn() {
        Connect();
        std::string report;
        ASSERT_TRUE(manager.Login(report));
        ForgetTraces();
    }

    // The lines that reached the device so far: a line sent and answered after them must
    // arrive behind them. Meant for a link that is open.
    std::vector<std::string> LinesSoFar() {
        manager.SetLogSink(nullptr);
        std::string reply;
        EXPECT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(reply));
        manager.SetLogSink(&log);
        std::vector<std::string> lines = Sim().ReceivedLines();
        if (lines.empty() || lines.back() != "GTBN\r\n") {
            ADD_FAILURE() << "the device did not answer the marker line";
            return lines;
        }
        lines.pop_back();
        return lines;
    }

    void ForgetTraces() {
        Sim().ClearReceived();
        log.lines.clear();
        bar = RecordingBar();
    }

    SimPort simPort;
    CManager manager;
    RecordingLog log;
    RecordingBar bar;
};
