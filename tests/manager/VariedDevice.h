// A simulated locator whose every setting differs from the program's start values and from
// the valid record, and what a read of it must store.
#pragma once

#include <gtest/gtest.h>

#include "device/CDeviceConf.h"
#include "sim/DeviceSettings.h"

#include <array>
#include <string>

inline sim::DeviceSettings Varied() {
    sim::DeviceSettings settings;
    settings.flags = "011";
    settings.corners = {"N5212.3456", "S0130.0000", "W01000.5000", "E02100.5000"};
    settings.mask = "101000001";
    settings.numbers = {"48600100200", "", "48700100200"};
    settings.timeHole = 86400;
    settings.stopBits = 2;
    settings.parity = 1;
    settings.baudRate = 19200;
    return settings;
}

// What a read of the Varied() device must store.
inline void ExpectVaried(const CDeviceConf& conf) {
    EXPECT_EQ(conf.numberFlags, (std::array<uint8_t, 3>{0, 1, 1}));
    EXPECT_EQ(conf.boundaries[0]->direction, 'N');
    EXPECT_EQ(conf.boundaries[0]->degrees, 52);
    EXPECT_EQ(conf.boundaries[0]->minutes, 12);
    EXPECT_NEAR(conf.boundaries[0]->seconds, 20.736, 1e-9);
    EXPECT_EQ(conf.boundaries[1]->direction, 'S');
    EXPECT_EQ(conf.boundaries[1]->minutes, 30);
    EXPECT_EQ(conf.boundaries[2]->direction, 'W');
    EXPECT_EQ(conf.boundaries[2]->degrees, 10);
    EXPECT_NEAR(conf.boundaries[2]->seconds, 30.0, 1e-9);
    EXPECT_EQ(conf.boundaries[3]->degrees, 21);
    EXPECT_EQ(conf.notifyMask, 0x105);
    EXPECT_EQ(conf.numbers,
              (std::array<std::string, 3>{"48600100200", CDeviceConf::EmptyNumber, "48700100200"}));
    EXPECT_EQ(conf.timeHole, 86400);
    EXPECT_EQ(conf.stopBits, 2);
    EXPECT_EQ(conf.parity, 1);
    EXPECT_EQ(conf.baudRate, 19200);
}
