// Field-by-field comparison of configuration records.
#include "ConfCompare.h"

#include <cstring>

namespace conf_compare {

// Compares two configuration records one group of fields at a time, so a caller can test a single
// group or take a combined answer built from the same functions. No index is checked here: corners
// need one from 0 to BoundaryCount - 1, numbers one from 0 to NumberCount - 1.
bool SameFlags(const CDeviceConf& a, const CDeviceConf& b) {
    return a.numberFlags == b.numberFlags;
}

// Seconds bit for bit: a value that changes sign or turns into NaN is a change.
bool SameCorner(const CDeviceConf& a, const CDeviceConf& b, int index) {
    // Both entries are dereferenced unchecked, so neither record may hold a null boundary at this
    // index.
    const CBoundary& x = *a.boundaries[index];
    const CBoundary& y = *b.boundaries[index];
    // Compared as bytes, 0.0 and -0.0 differ while a NaN matches an identical NaN; == would give
    // the opposite answer in both cases.
    return x.degrees == y.degrees && x.minutes == y.minutes &&
           std::memcmp(&x.seconds, &y.seconds, sizeof x.seconds) == 0 &&
           x.direction == y.direction && x.isLatitude == y.isLatitude;
}

bool SameMask(const CDeviceConf& a, const CDeviceConf& b) {
    return a.notifyMask == b.notifyMask;
}

bool SameNumber(const CDeviceConf& a, const CDeviceConf& b, int index) {
    return a.numbers[index] == b.numbers[index];
}

bool SameTime(const CDeviceConf& a, const CDeviceConf& b) {
    return a.timeHole == b.timeHole;
}

bool SameTransmission(const CDeviceConf& a, const CDeviceConf& b) {
    return a.stopBits == b.stopBits && a.parity == b.parity && a.baudRate == b.baudRate;
}

bool SamePassword(const CDeviceConf& a, const CDeviceConf& b) {
    return a.password == b.password;
}

bool SameSettings(const CDeviceConf& a, const CDeviceConf& b) {
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        if (!SameCorner(a, b, i))
            return false;
    for (int i = 0; i < CDeviceConf::NumberCount; ++i)
        if (!SameNumber(a, b, i))
            return false;
    return SameFlags(a, b) && SameMask(a, b) && SameTime(a, b) && SameTransmission(a, b);
}

// Two records that differ only in password are unequal here, yet equal to SameSettings.
bool SameConf(const CDeviceConf& a, const CDeviceConf& b) {
    return SameSettings(a, b) && SamePassword(a, b);
}

} // namespace conf_compare
