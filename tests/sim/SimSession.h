// A simulated locator on COM1 with the real serial port opened to it, and the few ways the
// simulator's suites talk through that port.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SimPort.h"
#include "device/CConnOptions.h"
#include "link/Rs232.h"
#include "sim/LocatorSim.h"

namespace sim {
void PrintTo(const DeviceSettings& settings, std::ostream* out);
}

// Reads byte by byte, as the program does, up to and including a CR LF; false on a read failure.
// After a timeout `line` holds what had arrived.
bool ReadLine(RS232& port, std::string& line);
// Up to `count` bytes: fewer only when the read timeout passed first.
std::string ReadBytes(RS232& port, std::size_t count);
// Where the symbolic link `path` leads; empty when it is no link.
std::string LinkTarget(const std::string& path);
// True when anything, a dangling link included, has the name `path`.
bool Exists(const std::string& path);

class SimSession : public ::testing::Test {
protected:
    static constexpr int ShortTimeout = 200;

    explicit SimSession(sim::DeviceSettings settings = {}) : simPort(std::move(settings)) {}

    void SetUp() override { OpenPort(ShortTimeout); }

    void OpenPort(int timeoutMs);
    sim::LocatorSim& Sim() { return simPort.Sim(); }
    // Sends `line` with its CR LF and gives the reply line, or what came before a timeout.
    std::string Exchange(const std::string& line);
    void Send(const std::string& line) { ASSERT_TRUE(port.Write(line + "\r\n")); }
    // Logged in, with the login forgotten by the simulator's records.
    void LogIn();
    // True when no byte arrives within the read timeout.
    bool NothingMore();

    SimPort simPort;
    RS232 port;
};
