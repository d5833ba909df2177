// The allowed region as four edges in signed degrees (north and east positive), and its size on
// the ground by the flat-earth rule of thumb the region map states it with.
#pragma once

#include "device/CDeviceConf.h"

// Kilometres in one degree of latitude, and of longitude on the equator.
inline constexpr double KmPerDegree = 111.2;

struct RegionBounds {
    double north = 0.0;
    double south = 0.0;
    double west = 0.0;
    double east = 0.0;

    // The record's four corners.
    static RegionBounds FromConf(const CDeviceConf& conf);

    bool NorthSouthOfSouth() const { return north < south; }
    bool WestEastOfEast() const { return west > east; }
    // Δlat × 111.2, and Δlon × 111.2 × cos(middle latitude).
    double NorthSouthKm() const;
    double EastWestKm() const;

    bool operator==(const RegionBounds&) const = default;
};

// A corner's angle in degrees, negative south and west.
double SignedDegrees(const CBoundary& corner);
