// What the region page's fields say as the user types: the region, or which field keeps it from
// being one.
#pragma once

#include "RegionBounds.h"

#include <QString>
#include <array>
#include <optional>

namespace Ui {
class RegionPage;
}

struct RegionReading {
    std::optional<RegionBounds> region;
    // The corners as the page gives them ("54° 50′ 7,404″ N"), when region is set.
    std::array<QString, CDeviceConf::BoundaryCount> corners;
    // Names the first field or row that does not give a corner, when region is not set.
    QString problem;
};

// The fields converted as a write converts them, and each corner in the range a write takes.
RegionReading ReadRegionPage(Ui::RegionPage& page);
