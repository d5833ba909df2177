// North and south corners: two degree digits, up to 90.
#include "device/CLatitudeBoundary.h"

#include "device/DeviceRules.h"

namespace {
constexpr CBoundary::TextForm LatitudeForm{2, {'N', 'S'}, MaxLatitudeDegrees};
}

void CLatitudeBoundary::FromText(const std::string& text) {
    ReadText(text, LatitudeForm);
}

std::string CLatitudeBoundary::ToText() const {
    return WriteText(LatitudeForm);
}

bool CLatitudeBoundary::FitsText(const std::string& text) const {
    return TextFits(text, LatitudeForm);
}
