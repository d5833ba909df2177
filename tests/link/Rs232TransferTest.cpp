// Reading and writing an open port against the master side of a pseudo-terminal.
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PortFolder.h"
#include "PseudoTerminal.h"
#include "Rs232.h"
#include "SleepingInPoll.h"

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class Rs232Transfer : public testing::Test {
protected:
    void SetUp() override { folder.Link("COM1", line.SlavePath()); }

    void OpenPort(int32_t timeoutMs, uint8_t parity = 0) {
        ASSERT_TRUE(port.Configure("COM1", 9600, parity, 1, timeoutMs));
        ASSERT_TRUE(port.Open());
    }

    // One Read of `wanted` bytes; `ok` is its result.
    std::string ReadOnce(int wanted, bool& ok) {
        std::vector<char> buffer(static_cast<std::size_t>(wanted) + 1, '#');
        unsigned received = 12345;
        ok = port.Read(buffer.data(), wanted, received);
        EXPECT_LE(received, static_cast<unsigned>(wanted));
        EXPECT_EQ(buffer[static_cast<std::size_t>(wanted)], '#') << "wrote past the buffer";
        return std::string(buffer.data(), std::min<std::size_t>(received, wanted));
    }

    PortFolder folder;
    PseudoTerminal line;
    RS232 port;
};

TEST_F(Rs232Transfer, SilentLineTimesOutWithNothingAndNoFailure) {
    OpenPort(200);
    const auto start = Clock::now();
    bool ok = false;
    EXPECT_EQ(ReadOnce(1, ok), "");
    const long elapsed = MsSince(start);
    EXPECT_TRUE(ok);
    EXPECT_GE(elapsed, 190);
    EXPECT_LT(elapsed, 1200);
}

TEST_F(Rs232Transfer, NulBytesAreNeverDeliveredNorCounted) {
    OpenPort(200);
    ASSERT_TRUE(line.Send(std::string("A\0B\0\0C", 6)));
    bool ok = false;
    EXPECT_EQ(ReadOnce(3, ok), "ABC");
    EXPECT_TRUE(ok);

    ASSERT_TRUE(line.Send(std::string("\0\0\0", 3)));
    EXPECT_EQ(ReadOnce(1, ok), "");
    EXPECT_TRUE(ok);
}

struct AllBytesCase {
    uint8_t parity;
    int chunk; // bytes asked for by each Read
};

class Rs232AllBytes : public Rs232Transfer, public testing::WithParamInterface<AllBytesCase> {};

// With parity on, the driver doubles every 0xFF; it must still arrive once, in its place.
TEST_P(Rs232AllBytes, EveryValueButNulArrivesUnchangedAndInOrder) {
    const AllBytesCase c = GetParam();
    OpenPort(300, c.parity);
    std::string sent;
    for (int value = 0; value < 256; ++value)
        sent.push_back(static_cast<char>(value));
    sent += sent; // twice, so that 0xFF is followed by more bytes once
    ASSERT_TRUE(line.Send(sent));

    std::string got;
    bool ok = true;
    while (ok && got.size() < 510) {
        const std::string part = ReadOnce(c.chunk, ok);
        if (part.empty())
            break;
        got += part;
    }
    EXPECT_TRUE(ok);
    std::string expected;
    for (char byte : sent) {
        if (byte != '\0')
            expected.push_back(byte);
    }
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(ParityAndChunk, Rs232AllBytes,
                         testing::Values(AllBytesCase{0, 1}, AllBytesCase{0, 510},
                                         AllBytesCase{1, 1}, AllBytesCase{2, 7},
                                         AllBytesCase{2, 510}),
                         [](const testing::TestParamInfo<AllBytesCase>& info) {
                             return "Parity" + std::to_string(info.param.parity) + "Chunk" +
                                    std::to_string(info.param.chunk);
                         });

TEST_F(Rs232Transfer, ReadWaitsForTheWholeCountAcrossSeparateArrivals) {
    OpenPort(5000);
    const pid_t reader = gettid();
    ASSERT_TRUE(line.Send("ab"));
    bool waited = false;
    std::thread sender([&] {
        waited = WaitUntilSleepingInPoll(reader, 5000);
        line.Send("cd");
    });
    bool ok = false;
    EXPECT_EQ(ReadOnce(4, ok), "abcd");
    EXPECT_TRUE(ok);
    sender.join();
    EXPECT_TRUE(waited) << "the read never waited for the rest";
}

TEST_F(Rs232Transfer, HangUpDuringReadFailsLongBeforeTheTimeout) {
    OpenPort(5000);
    const pid_t reader = gettid();
    bool waited = false;
    std::thread closer([&] {
        waited = WaitUntilSleepingInPoll(reader, 5000);
        line.CloseMaster();
    });
    const auto start = Clock::now();
    bool ok = true;
    EXPECT_EQ(ReadOnce(1, ok), "");
    const long elapsed = MsSince(start);
    closer.join();
    EXPECT_TRUE(waited) << "the read never waited";
    EXPECT_FALSE(ok);
    EXPECT_LT(elapsed, 2500);
}

// Closing a pseudo-terminal's master hangs the slave up and discards what it still held.
TEST_F(Rs232Transfer, AfterAHangUpEveryReadAndWriteFailsAtOnce) {
    OpenPort(5000);
    line.CloseMaster();
    const auto start = Clock::now();
    bool ok = true;
    EXPECT_EQ(ReadOnce(1, ok), "");
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(ReadOnce(1, ok), "");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(port.Write("x"));
    EXPECT_LT(MsSince(start), 2500);
    EXPECT_TRUE(port.IsOpen()); // the owner decides when to close
}

TEST_F(Rs232Transfer, ClosedPortNeitherReadsNorWrites) {
    char byte = '#';
    unsigned received = 7;
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_EQ(received, 0u);
    EXPECT_FALSE(port.Write("x"));
    port.Close(); // harmless when closed
    EXPECT_FALSE(port.IsOpen());

    OpenPort(200);
    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_FALSE(port.Write("x"));
    EXPECT_EQ(byte, '#');
    EXPECT_EQ(line.Receive(1, 100), "");
}

TEST_F(Rs232Transfer, EmptyTextSendsNothing) {
    OpenPort(200);
    EXPECT_TRUE(port.Write(""));
    ASSERT_TRUE(port.Write("Z"));
    EXPECT_EQ(line.Receive(2, 300), "Z");
}

TEST_F(Rs232Transfer, LargeTextArrivesWholeAndUntranslated) {
    OpenPort(200);
    std::string text;
    for (std::size_t i = 0; i < 64 * 1024; ++i)
        text.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    std::string arrived;
    std::thread reader([&] { arrived = line.Receive(text.size(), 10000); });
    const bool written = port.Write(text);
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(arrived.size(), text.size());
    EXPECT_TRUE(arrived == text);
}

} // namespace
