// Construction and copy of the configuration record, and the connection options' start values.
#include "SameConf.h"
#include "ValidConf.h"
#include "device/CConnOptions.h"
#include "device/CDeviceConf.h"
#include "device/CLatitudeBoundary.h"
#include "device/CLongitudeBoundary.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The shared record, with one corner whose kind flag a copy must carry too.
CDeviceConf DistinctConf() {
    CDeviceConf conf = ValidConf();
    // Corner 3 starts out as a longitude with this flag false. Setting it to true makes it differ
    // from a new record, so a copy that forgot the flag would be noticed.
    conf.boundaries[3]->isLatitude = true;
    return conf;
}

// A new record does not pass CheckConf; it only has to be complete enough to be filled in, with
// every corner already allocated.
TEST(DeviceConf, StartsWithEmptyTextsZeroFieldsAndFourCornersOfTheirKinds) {
    const CDeviceConf conf;
    EXPECT_EQ(conf.parity, 0);
    EXPECT_EQ(conf.stopBits, 0);
    EXPECT_EQ(conf.baudRate, 0);
    EXPECT_EQ(conf.timeHole, 0);
    EXPECT_EQ(conf.notifyMask, 0);
    EXPECT_TRUE(conf.password.empty());
    for (int i = 0; i < CDeviceConf::NumberCount; ++i) {
        // Zero-length, not the eleven-space empty slot.
        EXPECT_TRUE(conf.numbers[i].empty()) << i;
        EXPECT_EQ(conf.numberFlags[i], 0) << i;
    }
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        SCOPED_TRACE(i);
        const CBoundary* corner = conf.boundaries[i].get();
        ASSERT_NE(corner, nullptr);
        // Corners 0 and 1 are latitudes, 2 and 3 longitudes. The class and the flag are checked
        // separately below, because the flag is an ordinary field that can be changed without the
        // class.
        const bool latitude = i < 2;
        EXPECT_EQ(dynamic_cast<const CLatitudeBoundary*>(corner) != nullptr, latitude);
        EXPECT_EQ(dynamic_cast<const CLongitudeBoundary*>(corner) != nullptr, !latitude);
        EXPECT_EQ(corner->isLatitude, latitude);
        EXPECT_EQ(corner->degrees, 0);
        EXPECT_EQ(corner->minutes, 0);
        EXPECT_EQ(corner->seconds, 0.0);
        EXPECT_EQ(corner->direction, 0);
    }
}

TEST(DeviceConf, AssignmentCopiesEveryValueIntoTheTargetsOwnCorners) {
    const CDeviceConf source = DistinctConf();
    CDeviceConf target;
    std::array<const CBoundary*, CDeviceConf::BoundaryCount> before{};
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        before[i] = target.boundaries[i].get();

    target = source;

    ExpectSameConf(target, source);
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        EXPECT_EQ(target.boundaries[i].get(), before[i]) << i;
        EXPECT_NE(target.boundaries[i].get(), source.boundaries[i].get()) << i;
    }
    EXPECT_EQ(before[2]->degrees, 12);
    // The corner keeps its class; only the values travel.
    EXPECT_NE(dynamic_cast<const CLongitudeBoundary*>(before[3]), nullptr);
    EXPECT_TRUE(before[3]->isLatitude);
}

TEST(DeviceConf, CopyConstructionMakesAnIndependentRecord) {
    CDeviceConf source = DistinctConf();
    CDeviceConf copy(source);
    ExpectSameConf(copy, DistinctConf());
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        EXPECT_NE(copy.boundaries[i].get(), source.boundaries[i].get()) << i;

    source.boundaries[0]->seconds = 1.5;
    source.numbers[0] = "48000000000";
    copy.boundaries[1]->degrees = 77;
    EXPECT_EQ(copy.boundaries[0]->seconds, 30.0);
    EXPECT_EQ(copy.numbers[0], "48111222333");
    EXPECT_EQ(source.boundaries[1]->degrees, 11);
}

TEST(DeviceConf, SelfAssignmentKeepsTheValues) {
    CDeviceConf conf = DistinctConf();
    CDeviceConf& alias = conf;
    conf = alias;
    ExpectSameConf(conf, DistinctConf());
}

TEST(ConnOptions, StartValues) {
    const CConnOptions options;
    EXPECT_EQ(options.port, "COM1");
    EXPECT_EQ(options.parity, 0);
    EXPECT_EQ(options.stopBits, 1);
    EXPECT_EQ(options.baudRate, 9600);
    EXPECT_EQ(options.timeout, 3000);
    EXPECT_EQ(options.password, CConnOptions::DefaultPassword());
}

// The build setting, "pilo" unless the build names another.
TEST(ConnOptions, DefaultPasswordIsTheBuildSetting) {
    EXPECT_EQ(CConnOptions::DefaultPassword(), NUVAR_DEFAULT_LOGIN_PASSWORD);
    EXPECT_EQ(CConnOptions().password, NUVAR_DEFAULT_LOGIN_PASSWORD);
}

} // namespace
