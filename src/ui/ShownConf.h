// What the settings pages show for a configuration record, control by control: the one place
// that turns a record into the pages' texts, for showing it and for seeing what differs from it.
#pragma once

#include "device/CDeviceConf.h"

#include <QString>
#include <array>
#include <vector>

struct ShownConf {
    static constexpr uint16_t ShownBits = 0x1FF; // bits 9 to 15 have no check box
    // The letter of each row's first hemisphere item, corner 0 to 3; the second item stands for
    // the other letter.
    static constexpr std::array<char, CDeviceConf::BoundaryCount> FirstItemLetters = {'N', 'N', 'E',
                                                                                      'E'};

    struct Corner {
        QString degrees;
        QString minutes;
        QString seconds;
        int hemisphere = 0; // the list's item
    };
    struct Number {
        QString caption;
        bool checked = false;
    };

    std::array<Corner, CDeviceConf::BoundaryCount> corners;
    QString timeHole;
    std::vector<Number> numbers; // a list item each; all three slots for a record
    uint16_t notify = 0;         // the ticked boxes' bits

    static ShownConf Of(const CDeviceConf& conf);
};
