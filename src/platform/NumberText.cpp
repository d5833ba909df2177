/*
 * Checks the shape of a text by hand, then lets from_chars compute the value, so spaces, exponents
 * and trailing characters are refused. Both parsers write their output only on success. The caller
 * passes the separator in, and it is swapped with the point that the charconv functions use.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cstdio>

namespace platform {
namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}
} // namespace

bool TextToInt(std::string_view text, int32_t& value) {
    size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    // Refuses an empty text and a lone sign, so text[0] exists below.
    if (start == text.size() || SkipDigits(text, start) != text.size())
        return false;
    // from_chars takes no '+'; skip it ourselves.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
    // Digits alone do not ensure a fit: 2147483648 is out of range and fails here.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

bool TextToDouble(std::string_view text, char separator, double& value) {
    std::string normal(text);
    size_t at = (!normal.empty() && (normal[0] == '+' || normal[0] == '-')) ? 1 : 0;
    size_t digitsStart = at;
    at = SkipDigits(normal, at);
    size_t wholeDigits = at - digitsStart;
    size_t fractionDigits = 0;
    // With ',' as separator, "1,5" becomes "1.5" for from_chars, while "1.5" stops at its point
    // and is refused below.
    if (at < normal.size() && normal[at] == separator) {
        normal[at] = '.';
        size_t fractionStart = ++at;
        at = SkipDigits(normal, at);
        fractionDigits = at - fractionStart;
    }
    // One digit on either side is enough: "5," and ",5" pass, "," does not.
    if (at != normal.size() || wholeDigits + fractionDigits == 0)
        return false;
    const char* first = normal.data() + (normal[0] == '+' ? 1 : 0);
    double parsed = 0.0;
    auto [end, error] =
        std::from_chars(first, normal.data() + normal.size(), parsed, std::chars_format::fixed);
    if (error != std::errc() || end != normal.data() + normal.size())
        return false;
    value = parsed;
    return true;
}

std::string DoubleToText(double value, int decimals, char separator) {
    char buffer[64];
    // snprintf with a "C" numeric locale is not guaranteed; to_chars is locale-free.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A result longer than the buffer, such as 1e100, gives an empty string.
    if (error != std::errc())
        return {};
    std::string text(buffer, end);
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

} // namespace platform
