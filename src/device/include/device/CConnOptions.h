// How the program reaches the device: port, line parameters, read timeout and login password.
#pragma once

#include <cstdint>
#include <string>

class CConnOptions {
public:
    // The login password a new record starts with; a build setting.
    // Built on first use, so records made during static initialisation see it too.
    static const std::string& DefaultPassword();

    std::string port = "COM1";
    uint8_t parity = 0;
    uint8_t stopBits = 1;
    int32_t baudRate = 9600;
    int32_t timeout = 3000;
    std::string password = DefaultPassword();
};
