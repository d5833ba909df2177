// Locale-free conversions of user and device text to numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A decimal whole number: an optional sign and one or more digits, nothing else.
bool TextToInt(std::string_view text, int32_t& value);

// A decimal number with an optional fraction after `separator`: an optional sign, digits, and
// optionally the separator followed by digits. At least one digit; no exponent, no letters.
bool TextToDouble(std::string_view text, char separator, double& value);

// `value` in fixed notation with `decimals` decimals and `separator` as the decimal point.
std::string DoubleToText(double value, int decimals, char separator);

} // namespace platform
