// The device side of the command protocol: one command line in, one reply line out, with the
// settings, the login and the permanent copy that the commands act on.
#pragma once

#include <string>

#include "sim/DeviceSettings.h"

namespace sim {

// Reply statuses. Every reply is the status in decimal, one space, the arguments separated by
// single spaces, and CR LF; a refusal carries no argument ("40 \r\n").
constexpr int StatusAccepted = 10;
constexpr int StatusWrongPassword = 20; // PASS with another password; logs out
constexpr int StatusNotLoggedIn = 30;   // any command but PASS before a successful login
constexpr int StatusBadArguments = 40;  // wrong argument count, malformed or out-of-range value
constexpr int StatusUnknownCommand = 50;
constexpr int StatusRefused = 60; // a well-formed command declined (the Refuse fault)

class LocatorDevice {
public:
    explicit LocatorDevice(DeviceSettings initial);

    // `line` is a command line without its CR LF; the reply comes with its CR LF. A refused
    // command changes nothing.
    std::string Answer(const std::string& line);

    void LogOut() { loggedIn = false; }

    static std::string Reply(int status, const std::string& arguments = {});

    const DeviceSettings& Current() const { return current; }
    const DeviceSettings& Permanent() const { return permanent; }
    bool LoggedIn() const { return loggedIn; }

private:
    std::string Dispatch(const std::string& word, bool hasArguments, const std::string& arguments);
    std::string Pass(bool hasArguments, const std::string& password);
    std::string Query(const std::string& word, bool hasArguments, const std::string& arguments);
    std::string Set(const std::string& word, const std::string& arguments);

    bool SetCorner(const std::string& arguments);
    bool SetNumber(const std::string& arguments);
    bool SetTransmission(const std::string& arguments);

    DeviceSettings current;
    DeviceSettings permanent;
    bool loggedIn = false;
};

} // namespace sim
