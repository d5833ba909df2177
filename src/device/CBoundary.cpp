// The device text form shared by both kinds of corner; only the widths, letters and limits differ.
#include "device/CBoundary.h"

#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {
// Decimal minutes: two digits, the point, four digits.
constexpr size_t MinutesWidth = 7;
constexpr size_t PointInMinutes = 2;
constexpr int MinutesDecimals = 4;
// Decimal minutes above this read as zero; the limit is deliberately not 59.9999.
constexpr double MinutesLimit = 59.9989;

bool PrintedBelowTen(const std::string& printed, char separator) {
    double value = 0.0;
    return platform::TextToDouble(printed, separator, value) && value < 10.0;
}
} // namespace

// The letter, the degree digits, two digits of minutes, the point and four decimals.
bool CBoundary::TextFits(const std::string& text, const TextForm& form) {
    const size_t minutesAt = 1 + static_cast<size_t>(form.degreeDigits);
    const size_t pointAt = minutesAt + PointInMinutes;
    if (text.size() != minutesAt + MinutesWidth ||
        (text[0] != form.letters[0] && text[0] != form.letters[1]) || text[pointAt] != '.')
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (i != pointAt && (text[i] < '0' || text[i] > '9'))
            return false;
    return true;
}

void CBoundary::ReadText(const std::string& text, const TextForm& form) {
    const size_t minutesAt = 1 + static_cast<size_t>(form.degreeDigits);
    if (text.size() != minutesAt + MinutesWidth || text[minutesAt + PointInMinutes] != '.' ||
        (text[0] != form.letters[0] && text[0] != form.letters[1])) {
        degrees = 0;
        minutes = 0;
        seconds = 0.0;
        return;
    }
    direction = text[0];

    const std::string_view whole(text);
    int32_t readDegrees = 0;
    if (!platform::TextToInt(whole.substr(1, form.degreeDigits), readDegrees))
        return;
    degrees = (readDegrees < 0 || readDegrees > form.degreeLimit) ? 0 : readDegrees;

    // The device writes '.', the conversion follows the user's locale.
    const char separator = platform::DecimalSeparator();
    std::string working = text;
    std::replace(working.begin() + 1, working.end(), '.', separator);
    double value = 0.0;
    if (!platform::TextToDouble(std::string_view(working).substr(minutesAt, MinutesWidth),
                                separator, value))
        return;
    if (value < 0.0 || value > MinutesLimit)
        value = 0.0;

    const double total = value * 60.0;
    const auto wholeSeconds = static_cast<int32_t>(total);
    minutes = wholeSeconds / 60;
    seconds = total - 60.0 * minutes;
}

std::string CBoundary::WriteText(const TextForm& form) const {
    const char separator = platform::DecimalSeparator();
    const double decimalMinutes = minutes + seconds / 60.0;
    const std::string printed = platform::DoubleToText(decimalMinutes, MinutesDecimals, separator);
    // The rounded text decides: 9.99996 prints as 10.0000 and needs no leading '0'.
    const bool belowTen = PrintedBelowTen(printed, separator);

    char degreeText[16];
    std::snprintf(degreeText, sizeof degreeText, "%.*d", form.degreeDigits, degrees);

    std::string text;
    if (direction != 0)
        text += direction;
    text += degreeText;
    if (belowTen)
        text += '0';
    // Four decimals and a digit before the point always fill the minimum widths of 5 and 6.
    text += printed;
    return text;
}
