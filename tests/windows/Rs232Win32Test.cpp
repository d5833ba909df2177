// RS232's Win32 backend under wine, talking to simulated locators through COM ports that lead to
// Linux pseudo-terminals.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "TrailingPeer.h"
#include "WineLine.h"
#include "device/CConnOptions.h"
#include "link/Rs232.h"
#include "platform/Cp1250.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

const std::string& Password() {
    return CConnOptions::DefaultPassword();
}

class PortTest : public ::testing::Test {
protected:
    void OpenMapped(const char* variable, int32_t timeout = wine::ShortTimeout) {
        name = wine::MappedPort(variable);
        ASSERT_FALSE(name.empty());
        ASSERT_TRUE(port.Configure(name, 9600, 0, 1, timeout));
        ASSERT_TRUE(port.Open()) << name;
    }

    RS232 port;
    std::string name;
};

// The healthy simulated locator; every test starts logged out.
class DeviceLine : public PortTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenMapped("NUVAR_WINE_DEVICE"));
        std::string reply;
        ASSERT_TRUE(wine::Exchange(port, "EXIT", reply));
        ASSERT_FALSE(reply.empty()) << "the simulated locator does not answer on " << name;
    }
};

struct Step {
    std::string command;
    std::string reply;
};

void RunSteps(RS232& port, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        std::string reply;
        ASSERT_TRUE(wine::Exchange(port, step.command, reply)) << step.command;
        EXPECT_EQ(reply, step.reply) << step.command;
    }
}

TEST_F(DeviceLine, LogsInWritesReadsBackAndLogsOut) {
    RunSteps(port, {
                       {"GANM", "30 \r\n"},
                       {"PASS " + Password() + "x", "20 \r\n"},
                       {"PASS " + Password(), "10 \r\n"},
                       {"SANM 010", "10 \r\n"},
                       {"GANM", "10 010\r\n"},
                       {"SANM 101", "10 \r\n"},
                       {"GANM", "10 101\r\n"},
                       {"STBN 604800", "10 \r\n"},
                       {"GTBN", "10 604800\r\n"},
                       {"SBND 2 W17959.5999", "10 \r\n"},
                       {"GBND 2", "10 W17959.5999\r\n"},
                       {"SNUM 1 48123456789", "10 \r\n"},
                       {"GNUM 1", "10 48123456789\r\n"},
                       {"STBN 29", "40 \r\n"},
                       {"GTBN", "10 604800\r\n"},
                       {"EXIT", "10 \r\n"},
                       {"GTBN", "30 \r\n"},
                   });
}

// Bytes above 0x7F go both ways unchanged: the device compares the password byte for byte.
TEST_F(DeviceLine, CarriesWindows1250BytesBothWays) {
    const std::string polish = platform::Utf8ToCp1250("zażółć gęś");
    ASSERT_EQ(polish.size(), 10u);
    RunSteps(port, {{"PASS " + Password(), "10 \r\n"}, {"SPAS " + polish, "10 \r\n"}});
    RunSteps(port, {{"EXIT", "10 \r\n"},
                    {"PASS " + Password(), "20 \r\n"},
                    {"PASS " + polish, "10 \r\n"},
                    {"SPAS " + Password(), "10 \r\n"},
                    {"EXIT", "10 \r\n"},
                    {"PASS " + Password(), "10 \r\n"},
                    {"EXIT", "10 \r\n"}});
}

TEST_F(DeviceLine, ReadOnAQuietLineGivesNothingAfterTheTimeout) {
    char byte = 'x';
    unsigned received = 99;
    const auto start = Clock::now();
    ASSERT_TRUE(port.Read(&byte, 1, received));
    const auto waited = MillisecondsSince(start);
    EXPECT_EQ(received, 0u);
    EXPECT_GE(waited, wine::ShortTimeout - 10);
    EXPECT_LT(waited, wine::ShortTimeout + 1000);
}

// As on Linux, a timeout of zero or less gives what is there at once, however much was wanted.
TEST_F(DeviceLine, ReadWithNoTimeoutGivesWhatIsThereAtOnce) {
    for (const int32_t timeout : {0, -5}) {
        SCOPED_TRACE(timeout);
        ASSERT_TRUE(port.SetReadTimeout(timeout));
        char buffer[16] = {};
        unsigned received = 99;
        const auto start = Clock::now();
        ASSERT_TRUE(port.Read(buffer, sizeof buffer, received));
        EXPECT_EQ(received, 0u);
        EXPECT_LT(MillisecondsSince(start), wine::ShortTimeout) << "the read waited";
        ASSERT_TRUE(port.SetReadTimeout(wine::ShortTimeout));
        RunSteps(port, {{"GANM", "30 \r\n"}});
    }
}

// Close puts back what open found on the port, for the next program that opens it.
TEST_F(DeviceLine, CloseGivesThePortBackAsOpenFoundIt) {
    port.Close();
    const std::string device = "\\\\.\\" + name;
    const auto comState = [&](DCB* set, DCB& got) {
        const HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        got.DCBlength = sizeof(DCB);
        const bool done =
            (set == nullptr || SetCommState(handle, set) != 0) && GetCommState(handle, &got) != 0;
        CloseHandle(handle);
        return done;
    };
    DCB found{};
    ASSERT_TRUE(comState(nullptr, found));
    found.BaudRate = 4800;
    found.StopBits = TWOSTOPBITS;
    DCB before{};
    ASSERT_TRUE(comState(&found, before));
    ASSERT_EQ(before.BaudRate, 4800u);
    ASSERT_TRUE(port.Open());
    port.Close();
    DCB after{};
    ASSERT_TRUE(comState(nullptr, after));
    EXPECT_EQ(after.BaudRate, before.BaudRate);
    EXPECT_EQ(after.StopBits, before.StopBits);
    EXPECT_EQ(after.Parity, before.Parity);
    EXPECT_EQ(after.ByteSize, before.ByteSize);
    ASSERT_TRUE(port.Open());
}

TEST_F(DeviceLine, ReadOfMoreThanArrivesGivesWhatArrivedAtTheTimeout) {
    ASSERT_TRUE(port.Write("GANM\r\n"));
    char buffer[64] = {};
    unsigned received = 0;
    const auto start = Clock::now();
    ASSERT_TRUE(port.Read(buffer, sizeof buffer, received));
    EXPECT_GE(MillisecondsSince(start), wine::ShortTimeout - 10);
    EXPECT_EQ(std::string(buffer, received), "30 \r\n");
}

TEST_F(DeviceLine, WriteOfNothingSendsNothing) {
    ASSERT_TRUE(port.Write(""));
    RunSteps(port, {{"GANM", "30 \r\n"}});
}

TEST_F(DeviceLine, OpenWhileOpenFailsAndTheLineStaysUsable) {
    EXPECT_FALSE(port.Open());
    EXPECT_TRUE(port.IsOpen());
    RunSteps(port, {{"GANM", "30 \r\n"}});
}

TEST_F(DeviceLine, ClosedPortNeitherReadsNorWrites) {
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    char byte = 0;
    unsigned received = 0;
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_FALSE(port.Write("GANM\r\n"));
    port.Close();
    ASSERT_TRUE(port.Open());
    RunSteps(port, {{"GANM", "30 \r\n"}});
}

// On a pseudo-terminal wine takes every line setting; what this shows is that each one the
// connection options can hold reaches the port and leaves the line working.
TEST_F(DeviceLine, OpensWithEveryLineSettingTheOptionsAllow) {
    port.Close();
    for (int32_t baud : {2400, 4800, 9600, 14400, 19200, 38400}) {
        for (uint8_t parity : {0, 1, 2}) {
            for (uint8_t stopBits : {1, 2}) {
                SCOPED_TRACE(testing::Message() << baud << " baud, parity " << int(parity) << ", "
                                                << int(stopBits) << " stop bits");
                ASSERT_TRUE(port.Configure(name, baud, parity, stopBits, wine::ShortTimeout));
                ASSERT_TRUE(port.Open());
                RunSteps(port, {{"GANM", "30 \r\n"}});
                port.Close();
            }
        }
    }
}

TEST(Rs232Win32, OpenOfAComPortWithoutDeviceFailsAndAMappedOneOpensAfterwards) {
    const std::string mapped = wine::MappedPort("NUVAR_WINE_DEVICE");
    ASSERT_FALSE(mapped.empty());
    RS232 port;
    for (const char* absent : {"COM7", "COM20"}) {
        ASSERT_TRUE(port.Configure(absent, 9600, 0, 1, wine::ShortTimeout));
        EXPECT_FALSE(port.Open()) << absent;
        EXPECT_FALSE(port.IsOpen()) << absent;
        EXPECT_EQ(port.LastOpenFailure().kind, OpenFailure::Kind::NoDevice) << absent;
        EXPECT_EQ(port.LastOpenFailure().device, absent);
    }
    ASSERT_TRUE(port.Configure(mapped, 9600, 0, 1, wine::ShortTimeout));
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(port.LastOpenFailure().kind, OpenFailure::Kind::None);
}

// The NUL peer puts a NUL before every reply byte, which wine does not drop for fNull, and paces
// its bytes at 600 baud: the 16 bytes of an 8-byte reply take about 270 ms of the read's 1000.
class NulLine : public PortTest {
protected:
    static constexpr int32_t timeout = 1000;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenMapped("NUVAR_WINE_NULS", timeout)); }
};

TEST_F(NulLine, NulsAreDroppedAndReadWaitsPastThemForTheWantedCount) {
    std::string reply; // read a byte at a time, each read meeting a NUL first
    ASSERT_TRUE(wine::Exchange(port, "PASS " + Password(), reply));
    ASSERT_EQ(reply, "10 \r\n");

    ASSERT_TRUE(port.Write("GANM\r\n"));
    const std::string expected = "10 100\r\n";
    char buffer[16] = {};
    unsigned received = 0;
    auto start = Clock::now();
    ASSERT_TRUE(port.Read(buffer, static_cast<int>(expected.size()), received));
    EXPECT_LT(MillisecondsSince(start), timeout) << "the whole reply was there";
    EXPECT_EQ(std::string(buffer, received), expected);

    // The read above had less and less time left for each of its later platform reads; the
    // next read has the whole timeout again.
    start = Clock::now();
    ASSERT_TRUE(port.Read(buffer, 1, received));
    EXPECT_EQ(received, 0u);
    EXPECT_GE(MillisecondsSince(start), timeout - 10);
}

// Every reply comes with a line of no command behind it, in the same write.
class TrailingLine : public PortTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenMapped("NUVAR_WINE_TRAILING")); }
};

TEST_F(TrailingLine, BytesRightAfterAReplyAreCountedOutAndNeverReachTheNextReply) {
    const std::size_t trailer = std::string(TrailingPeer::Trailer).size();
    std::size_t discarded = port.DiscardInput();
    for (const std::string command : {"GANM", "GTBN", "GNUM 1"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(discarded, command == "GANM" ? 0u : trailer);
        std::string reply;
        ASSERT_TRUE(wine::Exchange(port, command, reply));
        EXPECT_EQ(reply, "10 " + command + "\r\n");
        discarded = port.DiscardInput();
    }
    EXPECT_EQ(discarded, trailer);
    EXPECT_EQ(port.DiscardInput(), 0u);
    // Without the discard the next read is the line of no command.
    std::string reply;
    ASSERT_TRUE(wine::Exchange(port, "EXIT", reply));
    EXPECT_EQ(reply, "10 EXIT\r\n");
    ASSERT_TRUE(wine::ReadLine(port, reply));
    EXPECT_EQ(reply, TrailingPeer::Trailer);
}

// Nothing reads the deaf peer's line, so a long write fills it and then waits for the line.
class DeafLine : public PortTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenMapped("NUVAR_WINE_DEAF")); }
};

// The write asks between its slices whether to stop, and gives up once the answer is yes without
// taking the port for lost; without the question it would wait for ever.
TEST_F(DeafLine, StopRequestEndsAWriteThatTheLineDoesNotTake) {
    constexpr int stopFrom = 3; // the first two slices go on
    int asked = 0;
    port.SetStopCheck([&] { return ++asked >= stopFrom; });
    EXPECT_FALSE(port.Write(std::string(4 * 1024 * 1024, 'x')));
    EXPECT_GE(asked, stopFrom);
    port.SetStopCheck({});
    EXPECT_FALSE(port.DeviceGone()) << "a stopped write is no lost device";
    EXPECT_TRUE(port.IsOpen());
}

// The hang-up peer closes its line at the first command, once: this test can run once a set-up.
TEST(Rs232Win32HangUp, ReadAfterTheDeviceHungUpFailsAndSoDoWriteAndReopen) {
    const std::string name = wine::MappedPort("NUVAR_WINE_HANGUP");
    ASSERT_FALSE(name.empty());
    RS232 port;
    ASSERT_TRUE(port.Configure(name, 9600, 0, 1, wine::ShortTimeout));
    ASSERT_TRUE(port.Open());
    ASSERT_TRUE(port.Write("PASS " + Password() + "\r\n"));
    char byte = 0;
    unsigned received = 0;
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_EQ(received, 0u);
    // The read that met the hang-up let the port go.
    EXPECT_TRUE(port.DeviceGone());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Write("EXIT\r\n"));
    EXPECT_FALSE(port.Open());
}

} // namespace
