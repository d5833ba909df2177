// A west or east corner: 'E02100.5000', 11 characters, degrees 0 to 180.
#pragma once

#include "device/CBoundary.h"

class CLongitudeBoundary final : public CBoundary {
public:
    CLongitudeBoundary() : CBoundary(false) {}
    void FromText(const std::string& text) override;
    std::string ToText() const override;
    bool FitsText(const std::string& text) const override;
};
