// What the serial port takes: its baud rates and the COM names, COM1 to COM20.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::array<int32_t, 6> PortBaudRates{2400, 4800, 9600, 14400, 19200, 38400};
inline constexpr int FirstComNumber = 1;
inline constexpr int LastComNumber = 20;

bool IsPortBaudRate(int32_t baudRate);
// The n of a name written "COMn" the one way (capital COM, n without a leading zero), else 0.
// Any n from 1, so that names past the range can be told from names that are no COM name.
int ComNumber(const std::string& name);
// A COM name from the first to the last COM number.
bool IsComName(const std::string& name);
