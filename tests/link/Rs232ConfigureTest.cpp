// Configure's checks, their order, and what a refused call leaves stored.
#include "link/Rs232.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Literal types only: the table is made at compile time, with no strings to build and destroy.
struct Settings {
    const char* name;
    int32_t baud;
    uint8_t parity;
    uint8_t stopBits;
    int32_t timeout;
};

// One call to Configure: `given` is passed in, `accepted` is the expected return value, and
// `stored` is what the getters must report afterwards, also when the call was refused.
struct ConfigureCase {
    const char* what;
    Settings given;
    bool accepted;
    Settings stored;
};

// Every case starts from a port configured as COM3, 19200 baud, even parity, 2 stop bits, 700 ms.
constexpr Settings before{"COM3", 19200, 2, 2, 700};

// The settings are checked in the order name, baud, parity, stop bits, and each is stored as soon
// as it passes. A refusal therefore keeps the new values before the bad one and the old values
// from there on: COM8, 4800, parity 3 leaves COM8 and 4800 stored, with the earlier parity 2, 2
// stop bits and 700 ms. The timeout has no check, so -5 is taken, but it is stored only when all
// the others passed.
constexpr ConfigureCase cases[] = {
    {"lowest port", {"COM1", 9600, 0, 1, 3000}, true, {"COM1", 9600, 0, 1, 3000}},
    {"highest port", {"COM20", 38400, 1, 2, 3000}, true, {"COM20", 38400, 1, 2, 3000}},
    {"every listed rate: 2400", {"COM5", 2400, 0, 1, 10}, true, {"COM5", 2400, 0, 1, 10}},
    {"every listed rate: 4800", {"COM2", 4800, 0, 1, 1}, true, {"COM2", 4800, 0, 1, 1}},
    {"every listed rate: 14400", {"COM2", 14400, 0, 1, 1}, true, {"COM2", 14400, 0, 1, 1}},
    {"timeout taken unchecked", {"COM4", 9600, 0, 1, -5}, true, {"COM4", 9600, 0, 1, -5}},
    {"port 0", {"COM0", 9600, 0, 1, 3000}, false, before},
    {"port 21", {"COM21", 9600, 0, 1, 3000}, false, before},
    {"leading zero: the port map has no such name", {"COM05", 9600, 0, 1, 3000}, false, before},
    {"leading zero of the first port", {"COM01", 9600, 0, 1, 3000}, false, before},
    {"no number", {"COM", 9600, 0, 1, 3000}, false, before},
    {"not a number", {"COMx", 9600, 0, 1, 3000}, false, before},
    {"number then letter", {"COM1x", 9600, 0, 1, 3000}, false, before},
    {"signed number", {"COM+1", 9600, 0, 1, 3000}, false, before},
    {"space before number", {"COM 1", 9600, 0, 1, 3000}, false, before},
    {"small letters", {"com1", 9600, 0, 1, 3000}, false, before},
    {"empty name", {"", 9600, 0, 1, 3000}, false, before},
    {"huge number", {"COM99999999999999999999", 9600, 0, 1, 3000}, false, before},
    {"baud 1200 keeps the new name", {"COM7", 1200, 0, 1, 3000}, false, {"COM7", 19200, 2, 2, 700}},
    {"baud 28800 keeps the new name",
     {"COM7", 28800, 0, 1, 3000},
     false,
     {"COM7", 19200, 2, 2, 700}},
    {"baud 57600 keeps the new name",
     {"COM7", 57600, 0, 1, 3000},
     false,
     {"COM7", 19200, 2, 2, 700}},
    {"parity 3 keeps name and baud", {"COM8", 4800, 3, 1, 3000}, false, {"COM8", 4800, 2, 2, 700}},
    {"stop bits 0 keep name, baud, parity",
     {"COM9", 2400, 1, 0, 3000},
     false,
     {"COM9", 2400, 1, 2, 700}},
    {"stop bits 3 keep name, baud, parity",
     {"COM9", 2400, 0, 3, 3000},
     false,
     {"COM9", 2400, 0, 2, 700}},
};

TEST(Rs232Configure, ChecksInOrderAndKeepsWhatItStored) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new port for each case, so that nothing stored by one case can reach the next.
        RS232 port;
        // The starting point must hold, or `stored` means nothing. No refused case repeats one of
        // these values, so a setting left alone can be told from one that was overwritten.
        ASSERT_TRUE(port.Configure(before.name, before.baud, before.parity, before.stopBits,
                                   before.timeout));
        EXPECT_EQ(port.Configure(c.given.name, c.given.baud, c.given.parity, c.given.stopBits,
                                 c.given.timeout),
                  c.accepted);
        EXPECT_EQ(port.PortName(), c.stored.name);
        EXPECT_EQ(port.BaudRate(), c.stored.baud);
        EXPECT_EQ(port.Parity(), c.stored.parity);
        EXPECT_EQ(port.StopBits(), c.stored.stopBits);
        EXPECT_EQ(port.ReadTimeout(), c.stored.timeout);
        // Configure only stores settings; even an accepted call leaves the port closed.
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST(Rs232Configure, NewPortIsClosedOnCom1At9600WithoutParity) {
    RS232 port;
    // The getters must answer before Configure has ever been called, so a new port carries
    // settings of its own.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortName(), "COM1");
    EXPECT_EQ(port.BaudRate(), 9600);
    EXPECT_EQ(port.Parity(), 0);
}

} // namespace
