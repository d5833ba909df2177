// West and east corners: three degree digits, up to 180.
#include "device/CLongitudeBoundary.h"

#include "device/DeviceRules.h"

namespace {
constexpr CBoundary::TextForm LongitudeForm{3, {'E', 'W'}, MaxLongitudeDegrees};
}

void CLongitudeBoundary::FromText(const std::string& text) {
    ReadText(text, LongitudeForm);
}

std::string CLongitudeBoundary::ToText() const {
    return WriteText(LongitudeForm);
}

bool CLongitudeBoundary::FitsText(const std::string& text) const {
    return TextFits(text, LongitudeForm);
}
