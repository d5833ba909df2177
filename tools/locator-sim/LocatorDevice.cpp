// The device side of the command protocol.
#include "sim/LocatorDevice.h"

#include "device/DeviceRules.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace sim {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text fails here because all_of over an empty range is true and would let a missing value
// pass as a number.
bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsBinary(std::string_view text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

// Plain decimal digits only, few enough that the value fits.
bool ParseNumber(std::string_view text, long& value) {
    // Nine digits give at most 999999999, which fits a 32-bit long and the ints the setters cast
    // to. Signs, blanks and empty text fail before `value` is touched.
    if (!IsDigits(text) || text.size() > 9)
        return false;
    value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return true;
}

// Valid indexes run from 0 to count - 1, so with a count of 3 the text "3" is refused, as is "02".
// `index` is written only on success.
bool ParseIndex(std::string_view text, int count, int& index) {
    if (text.size() != 1 || !IsDigit(text[0]) || text[0] - '0' >= count)
        return false;
    index = text[0] - '0';
    return true;
}

// "n rest": a one-digit index, one space, and whatever follows.
bool SplitIndex(std::string_view arguments, int count, int& index, std::string_view& rest) {
    if (arguments.size() < 2 || arguments[1] != ' ' ||
        !ParseIndex(arguments.substr(0, 1), count, index))
        return false;
    // `rest` is a view into the caller's text and may be empty: "1 " gives index 1 and nothing
    // after it. Callers copy it before storing it.
    rest = arguments.substr(2);
    return true;
}

// Empty parts are kept, so "1  0 9600" with a doubled space gives four parts and fails a count of
// three. Empty text gives one empty part.
std::vector<std::string_view> SplitAtSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t space = text.find(' ', start);
        // At the last part `space` is npos, and the oversized count makes substr stop at the end
        // of the text.
        parts.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos)
            return parts;
        start = space + 1;
    }
}

// A latitude is 'N' or 'S', two degree digits and "mm.mmmm"; a longitude 'E' or 'W' and three
// degree digits. The largest angle is the limit itself with no minutes.
bool IsCornerText(std::string_view text, bool latitude) {
    const std::size_t degreeDigits = latitude ? 2 : 3;
    const long limit = latitude ? MaxLatitudeDegrees : MaxLongitudeDegrees;
    const std::string_view letters = latitude ? "NS" : "EW";
    // The exact length is checked first, since the fixed positions read below rely on it: 10
    // characters for a latitude such as "N5400.0000", 11 for a longitude.
    if (text.size() != 1 + degreeDigits + 7 || letters.find(text[0]) == std::string_view::npos)
        return false;
    // For "N5400.0000" this is "00.0000": two digits, the point at position 2, then four digits.
    const std::string_view minutes = text.substr(1 + degreeDigits);
    long degrees = 0;
    long wholeMinutes = 0;
    long fraction = 0;
    if (!ParseNumber(text.substr(1, degreeDigits), degrees) ||
        !ParseNumber(minutes.substr(0, 2), wholeMinutes) || minutes[2] != '.' ||
        !ParseNumber(minutes.substr(3), fraction))
        return false;
    if (degrees > limit || wholeMinutes >= 60)
        return false;
    // At the limit itself one ten-thousandth of a minute would already be too far, so both minute
    // parts must be zero.
    return degrees < limit || (wholeMinutes == 0 && fraction == 0);
}

bool IsNumberText(std::string_view text) {
    return text.size() == NumberLength && IsDigits(text) && text.starts_with(NumberPrefix);
}

// An empty slot is written as blanks at the full width of a number; text that is shorter or has no
// characters doesn't count.
bool IsEmptySlot(std::string_view text) {
    return text.size() == NumberLength && text.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

// `permanent` copies from `current`, not from the moved-from `initial`. This relies on `current`
// being declared first in the class.
LocatorDevice::LocatorDevice(DeviceSettings initial)
    : current(std::move(initial)), permanent(current) {}

std::string LocatorDevice::Reply(int status, const std::string& arguments) {
    return std::to_string(status) + " " + arguments + "\r\n";
}

// Only the first space splits the line, so a password may itself contain spaces. "GANM " counts as
// having arguments, though empty ones, and is refused where "GANM" is answered.
std::string LocatorDevice::Answer(const std::string& line) {
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const bool hasArguments = space != std::string::npos;
    const std::string arguments = hasArguments ? line.substr(space + 1) : std::string();
    if (word == "PASS")
        return Pass(hasArguments, arguments);
    // Checked before the word is looked up, so an unknown command also gets 30 rather than 50
    // until login.
    if (!loggedIn)
        return Reply(StatusNotLoggedIn);
    return Dispatch(word, hasArguments, arguments);
}

std::string LocatorDevice::Pass(bool hasArguments, const std::string& password) {
    // Assigned on every PASS, so a wrong password or a missing one ends a login already in
    // progress.
    loggedIn = hasArguments && password == current.password;
    if (loggedIn)
        return Reply(StatusAccepted);
    return Reply(hasArguments ? StatusWrongPassword : StatusBadArguments);
}

std::string LocatorDevice::Dispatch(const std::string& word, bool hasArguments,
                                    const std::string& arguments) {
    static const std::vector<std::string> queries = {"GANM", "GBND", "GNMK",
                                                     "GNUM", "GTBN", "GTPM"};
    static const std::vector<std::string> sets = {"SANM", "SBND", "SNMK", "SNUM",
                                                  "STBN", "STPM", "SPAS"};
    const auto known = [&word](const std::vector<std::string>& words) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    // EXIT drops the login but keeps unsaved changes in `current`; SAVE copies all the settings at
    // once.
    if (word == "EXIT" || word == "SAVE") {
        if (hasArguments)
            return Reply(StatusBadArguments);
        if (word == "EXIT")
            loggedIn = false;
        else
            permanent = current;
        return Reply(StatusAccepted);
    }
    if (known(queries))
        return Query(word, hasArguments, arguments);
    if (known(sets))
        return hasArguments ? Set(word, arguments) : Reply(StatusBadArguments);
    return Reply(StatusUnknownCommand);
}

std::string LocatorDevice::Query(const std::string& word, bool hasArguments,
                                 const std::string& arguments) {
    const bool indexed = word == "GBND" || word == "GNUM";
    int index = 0;
    // GBND and GNUM need exactly one index digit, below 4 or 3; the other queries must have no
    // arguments at all.
    if (indexed ? !hasArguments || !ParseIndex(arguments, word == "GBND" ? 4 : 3, index)
                : hasArguments)
        return Reply(StatusBadArguments);
    if (word == "GANM")
        return Reply(StatusAccepted, current.flags);
    if (word == "GBND")
        return Reply(StatusAccepted, current.corners[index]);
    if (word == "GNMK")
        return Reply(StatusAccepted, current.mask);
    // An empty slot answers with status 10 and no text after the space, "10 \r\n".
    if (word == "GNUM")
        return Reply(StatusAccepted, current.numbers[index]);
    if (word == "GTBN")
        return Reply(StatusAccepted, std::to_string(current.timeHole));
    return Reply(StatusAccepted, std::to_string(current.stopBits) + " " +
                                     std::to_string(current.parity) + " " +
                                     std::to_string(current.baudRate));
}

// A known word with a bad value matches no branch, or its helper returns false; either way
// `accepted` stays false and the reply is 40.
std::string LocatorDevice::Set(const std::string& word, const std::string& arguments) {
    bool accepted = false;
    long value = 0;
    if (word == "SANM" && IsBinary(arguments, 3)) {
        current.flags = arguments;
        accepted = true;
    } else if (word == "SNMK" && IsBinary(arguments, 9)) {
        current.mask = arguments;
        accepted = true;
    } else if (word == "STBN" && ParseNumber(arguments, value) && value >= MinTimeHole &&
               value <= MaxTimeHole) {
        current.timeHole = static_cast<int>(value);
        accepted = true;
    } else if (word == "SPAS" && arguments.size() <= MaxPasswordLength) {
        // Takes effect for the next PASS at once; the present login stays. "SPAS " sets an empty
        // password, while "SPAS" without the space was refused in Dispatch.
        current.password = arguments;
        accepted = true;
    } else if (word == "SBND") {
        accepted = SetCorner(arguments);
    } else if (word == "SNUM") {
        accepted = SetNumber(arguments);
    } else if (word == "STPM") {
        accepted = SetTransmission(arguments);
    }
    return Reply(accepted ? StatusAccepted : StatusBadArguments);
}

bool LocatorDevice::SetCorner(const std::string& arguments) {
    int index = 0;
    std::string_view corner;
    // Slots 0 and 1 take latitudes, 2 and 3 longitudes. Either letter of the pair is accepted in
    // either slot.
    if (!SplitIndex(arguments, 4, index, corner) || !IsCornerText(corner, index < 2))
        return false;
    current.corners[index] = std::string(corner);
    return true;
}

bool LocatorDevice::SetNumber(const std::string& arguments) {
    int index = 0;
    std::string_view number;
    if (!SplitIndex(arguments, 3, index, number))
        return false;
    // Blanks are stored as "", the form DeviceSettings uses for an empty slot.
    if (IsEmptySlot(number))
        current.numbers[index].clear();
    else if (IsNumberText(number))
        current.numbers[index] = std::string(number);
    else
        return false;
    return true;
}

bool LocatorDevice::SetTransmission(const std::string& arguments) {
    const std::vector<std::string_view> parts = SplitAtSpaces(arguments);
    long stopBits = 0;
    long parity = 0;
    long baudRate = 0;
    if (parts.size() != 3 || !ParseNumber(parts[0], stopBits) || !ParseNumber(parts[1], parity) ||
        !ParseNumber(parts[2], baudRate))
        return false;
    const bool knownRate = std::find(DeviceBaudRates.begin(), DeviceBaudRates.end(), baudRate) !=
                           DeviceBaudRates.end();
    // Parity needs no lower bound, since ParseNumber never yields a negative value.
    if (stopBits < 1 || stopBits > 2 || parity > 2 || !knownRate)
        return false;
    // Stored only after all three values have passed, so "2 0 7" leaves the stop bits as they were
    // if 7 is not a listed rate.
    current.stopBits = static_cast<int>(stopBits);
    current.parity = static_cast<int>(parity);
    current.baudRate = static_cast<int>(baudRate);
    return true;
}

} // namespace sim
