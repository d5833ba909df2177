// Field by field, two configuration records hold the same values; the corners' seconds may differ
// by up to `secondsWithin`, for a record that went through the device's text form.
#pragma once

#include "device/CDeviceConf.h"

#include <gtest/gtest.h>

inline void ExpectSameConf(const CDeviceConf& actual, const CDeviceConf& expected,
                           double secondsWithin = 0.0) {
    EXPECT_EQ(actual.parity, expected.parity);
    EXPECT_EQ(actual.stopBits, expected.stopBits);
    EXPECT_EQ(actual.baudRate, expected.baudRate);
    EXPECT_EQ(actual.password, expected.password);
    EXPECT_EQ(actual.numbers, expected.numbers);
    EXPECT_EQ(actual.numberFlags, expected.numberFlags);
    EXPECT_EQ(actual.timeHole, expected.timeHole);
    EXPECT_EQ(actual.notifyMask, expected.notifyMask);
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        SCOPED_TRACE(i);
        const CBoundary& a = *actual.boundaries[i];
        const CBoundary& e = *expected.boundaries[i];
        EXPECT_EQ(a.degrees, e.degrees);
        EXPECT_EQ(a.minutes, e.minutes);
        EXPECT_NEAR(a.seconds, e.seconds, secondsWithin);
        EXPECT_EQ(a.direction, e.direction);
        EXPECT_EQ(a.isLatitude, e.isLatitude);
    }
}
