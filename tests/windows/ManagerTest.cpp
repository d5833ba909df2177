// The device manager on Windows: every setting written to the simulated locator through the Win32
// serial code and read back, with the device layer's own formatting and parsing.
#include <gtest/gtest.h>

#include <string>

#include "WineLine.h"
#include "device/CConnOptions.h"
#include "device/CDeviceConf.h"
#include "device/Cmanager.h"

namespace {

// Takes one CManager through a full session on the simulated locator: connect, log in, read all,
// change a copy of the configuration, write all, read all again and compare. Steps that the later
// ones need are ASSERTs, so the test stops at the first one that fails, and an empty report is
// expected after each full read or write.
TEST(ManagerOnWindows, WritesEverySettingAndReadsItBack) {
    CConnOptions options;
    options.port = wine::MappedPort("NUVAR_WINE_DEVICE");
    ASSERT_FALSE(options.port.empty());
    options.timeout = wine::ShortTimeout;
    CManager manager;
    ASSERT_TRUE(manager.SetOptions(options));
    ASSERT_TRUE(manager.Connect());
    std::string report;
    ASSERT_TRUE(manager.Login(report));
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(report, "");

    CDeviceConf conf = manager.EditConf();
    // An empty slot between two filled ones, with its flag 0, shows that a slot keeps its place
    // when nothing is in it.
    conf.numbers = {"48600100200", CDeviceConf::EmptyNumber, "48111222333"};
    conf.numberFlags = {1, 0, 1};
    conf.notifyMask = 0x1A5;
    conf.timeHole = 4321;
    const char* corners[] = {"N5212.3456", "N4900.0000", "E01400.0000", "E02400.5000"};
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        conf.boundaries[i]->FromText(corners[i]);
    conf.stopBits = 2;
    conf.parity = 1;
    conf.baudRate = 19200;
    conf.password = CConnOptions::DefaultPassword(); // the other tests log in with it
    ASSERT_TRUE(manager.SetConf(conf));
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(report, "");

    // Read again, so that the comparisons below are with what the device answers and not with conf
    // itself.
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(report, "");
    const CDeviceConf& read = manager.DeviceConf();
    EXPECT_EQ(read.numbers, conf.numbers);
    EXPECT_EQ(read.numberFlags, conf.numberFlags);
    EXPECT_EQ(read.notifyMask, conf.notifyMask);
    EXPECT_EQ(read.timeHole, conf.timeHole);
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i)
        EXPECT_EQ(read.boundaries[i]->ToText(), corners[i]) << "corner " << i;
    EXPECT_EQ(read.stopBits, conf.stopBits);
    EXPECT_EQ(read.parity, conf.parity);
    EXPECT_EQ(read.baudRate, conf.baudRate);

    EXPECT_TRUE(manager.Logout(report));
    manager.Disconnect();
}

} // namespace
