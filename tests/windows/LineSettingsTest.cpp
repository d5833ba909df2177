// The line settings that RS232 asks of wine reach the pseudo-terminal behind the COM port: the
// simulator on the other side reads them back. Parity and 14400 baud cannot be shown this way
// (wine sets 38400 for 14400, a pseudo-terminal keeps no parity); the block test covers them.
#include <gtest/gtest.h>

#include <tuple>

#include "link/Rs232.h"
#include "sim/LocatorSim.h"

namespace {

using Line = std::tuple<int32_t, uint8_t>; // baud rate, stop bits

class WineLineSettings : public ::testing::TestWithParam<Line> {};

TEST_P(WineLineSettings, BaudRateAndStopBitsReachTheLine) {
    const auto [baud, stopBits] = GetParam();
    sim::LocatorSim device;
    ASSERT_TRUE(device.Start())
        << "no simulator from nuvar-sim-pool: run through scripts/test-windows";
    RS232 port;
    ASSERT_TRUE(port.Configure(device.SlavePath(), baud, 0, stopBits, 300));
    ASSERT_TRUE(port.Open()) << device.SlavePath();
    int seenBaud = 0, seenStopBits = 0;
    ASSERT_TRUE(device.LineSettings(seenBaud, seenStopBits));
    EXPECT_EQ(seenBaud, baud);
    EXPECT_EQ(seenStopBits, stopBits);
    port.Close();
}

INSTANTIATE_TEST_SUITE_P(Rates, WineLineSettings,
                         ::testing::Combine(::testing::Values(2400, 4800, 9600, 19200, 38400),
                                            ::testing::Values(1, 2)));

} // namespace
