// A north or south corner: 'N5212.3456', 10 characters, degrees 0 to 90.
#pragma once

#include "device/CBoundary.h"

class CLatitudeBoundary final : public CBoundary {
public:
    CLatitudeBoundary() : CBoundary(true) {}
    void FromText(const std::string& text) override;
    std::string ToText() const override;
    bool FitsText(const std::string& text) const override;
};
