// The numbers of the device's own rules: its baud rates, its password, the authorised numbers, the
// time between notifications and the largest corner angles. The checks, the corners, the dialogs
// and their messages all read them here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/PortRules.h"

// The device also runs at 28800, which the port of the program does not take.
inline constexpr int32_t DeviceOnlyBaudRate = 28800;
inline constexpr std::array<int32_t, PortBaudRates.size() + 1> DeviceBaudRates = [] {
    std::array<int32_t, PortBaudRates.size() + 1> rates{};
    std::copy(PortBaudRates.begin(), PortBaudRates.end(), rates.begin());
    rates.back() = DeviceOnlyBaudRate;
    std::sort(rates.begin(), rates.end());
    return rates;
}();

inline constexpr std::size_t MaxPasswordLength = 15;

// An authorised number: this many digits, beginning with the country code of Poland.
inline constexpr std::size_t NumberLength = 11;
inline constexpr std::string_view NumberPrefix = "48";

// The time between notifications, in seconds: half a minute to a week.
inline constexpr int32_t MinTimeHole = 30;
inline constexpr int32_t MaxTimeHole = 604800;

// The largest degrees of a corner, taken only with no minutes and seconds.
inline constexpr int32_t MaxLatitudeDegrees = 90;
inline constexpr int32_t MaxLongitudeDegrees = 180;
