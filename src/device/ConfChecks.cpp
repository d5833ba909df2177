// Validation of the serial parameters, numbers, corners and whole records, and the comparison
// that decides whether a disconnect should ask first.
#include "device/ConfChecks.h"

#include <algorithm>
#include <array>

namespace {
constexpr int LatitudeCorners = 2; // corners 0 and 1; 2 and 3 are longitudes

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Seconds are compared exactly, with no tolerance, so even a tiny difference counts as a change.
bool SameCorner(const CBoundary& a, const CBoundary& b) {
    return a.degrees == b.degrees && a.minutes == b.minutes && a.seconds == b.seconds &&
           a.isLatitude == b.isLatitude && a.direction == b.direction;
}
} // namespace

// Parity is not examined here. The rate must be one of the listed ones, 28800 included; nothing is
// rounded to a neighbour.
bool CheckTransmission(uint8_t stopBits, int32_t baudRate) {
    return (stopBits == 1 || stopBits == 2) &&
           std::find(DeviceBaudRates.begin(), DeviceBaudRates.end(), baudRate) !=
               DeviceBaudRates.end();
}

bool CheckTransmission(const CConnOptions& options) {
    return CheckTransmission(options.stopBits, options.baudRate);
}

// The length is tested first, so it binds the empty-slot text too. Otherwise "48" followed by nine
// digits passes, while a leading plus sign fails.
bool CheckNumber(const std::string& number) {
    if (number.size() != NumberLength)
        return false;
    if (number == CDeviceConf::EmptyNumber)
        return true;
    return number.starts_with(NumberPrefix) && std::all_of(number.begin(), number.end(), IsDigit);
}

// The caller says which kind of corner it expects; the boundary's own isLatitude is not consulted.
bool CheckBoundary(const CBoundary& boundary, bool asLatitude) {
    if (boundary.minutes < 0 || boundary.minutes > 59)
        return false;
    // Written so that a NaN fails.
    if (!(boundary.seconds >= 0.0 && boundary.seconds < 60.0))
        return false;
    const char d = boundary.direction;
    if (asLatitude ? (d != 'N' && d != 'S') : (d != 'E' && d != 'W'))
        return false;
    const int32_t limit = asLatitude ? MaxLatitudeDegrees : MaxLongitudeDegrees;
    if (boundary.degrees < 0 || boundary.degrees > limit)
        return false;
    // At the limit only the exact angle passes: for a latitude 90 0 0.0 is accepted and 90 0 0.5
    // is not, while 89 59 59.9 is.
    return boundary.degrees != limit || (boundary.minutes == 0 && boundary.seconds == 0.0);
}

bool CheckPassword(const std::string& password) {
    return password.size() <= MaxPasswordLength;
}

bool CheckTimeHole(int32_t timeHole) {
    // A negative time becomes a huge unsigned value and fails the upper bound: -1 turns into
    // 4294967295, far above 604800.
    const auto seconds = static_cast<uint32_t>(timeHole);
    return seconds >= static_cast<uint32_t>(MinTimeHole) &&
           seconds <= static_cast<uint32_t>(MaxTimeHole);
}

// The order of the tests decides which rule is reported when several fail: a bad corner hides a
// bad number. Corners are tested by position, the first two as latitudes.
ConfFailure FirstConfFailure(const CDeviceConf& conf) {
    if (!CheckTransmission(conf.stopBits, conf.baudRate))
        return {ConfRule::Transmission};
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        if (!CheckBoundary(*conf.boundaries[i], i < LatitudeCorners))
            return {ConfRule::Boundary, i};
    if (!CheckPassword(conf.password))
        return {ConfRule::Password};
    if (!CheckTimeHole(conf.timeHole))
        return {ConfRule::TimeHole};
    for (int i = 0; i < CDeviceConf::NumberCount; ++i)
        if (!CheckNumber(conf.numbers[i]))
            return {ConfRule::Number, i};
    return {};
}

bool CheckConf(const CDeviceConf& conf) {
    return FirstConfFailure(conf).rule == ConfRule::None;
}

// Stop bits, parity, baud rate and password are not compared, so an edit to those alone gives
// false.
bool IsModified(const CDeviceConf& deviceConf, const CDeviceConf& editConf) {
    if (deviceConf.timeHole != editConf.timeHole || deviceConf.notifyMask != editConf.notifyMask)
        return true;
    for (int i = 0; i < CDeviceConf::NumberCount; ++i)
        if (deviceConf.numbers[i] != editConf.numbers[i] ||
            deviceConf.numberFlags[i] != editConf.numberFlags[i])
            return true;
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        if (!SameCorner(*deviceConf.boundaries[i], *editConf.boundaries[i]))
            return true;
    return false;
}
