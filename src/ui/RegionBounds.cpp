/*
 * Converts corners to signed degrees and measures the region from them.
 */
#include "RegionBounds.h"

#include <cmath>
#include <numbers>

double SignedDegrees(const CBoundary& corner) {
    const double angle = corner.degrees + corner.minutes / 60.0 + corner.seconds / 3600.0;
    return corner.direction == 'S' || corner.direction == 'W' ? -angle : angle;
}

RegionBounds RegionBounds::FromConf(const CDeviceConf& conf) {
    return {SignedDegrees(*conf.boundaries[0]), SignedDegrees(*conf.boundaries[1]),
            SignedDegrees(*conf.boundaries[2]), SignedDegrees(*conf.boundaries[3])};
}

double RegionBounds::NorthSouthKm() const {
    return std::abs(north - south) * KmPerDegree;
}

double RegionBounds::EastWestKm() const {
    // The cosine needs radians. For edges at 54 and 50 degrees the middle is 52, where a degree of
    // longitude is about 68.5 km.
    const double middle = (north + south) / 2.0 * std::numbers::pi / 180.0;
    return std::abs(east - west) * KmPerDegree * std::cos(middle);
}
