// Reading and writing an open port against the master side of a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "OpenDescriptors.h"
#include "PortFolder.h"
#include "PortLock.h"
#include "PseudoTerminal.h"
#include "SleepingInPoll.h"
#include "link/Rs232.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs an RS232 object on the slave side of a pseudo-terminal while the test plays the device on
// the master side. The base fixture links COM1 to the slave, so a test calls OpenPort first and
// then sets ReadOnce or port.Write against line.Send and line.Receive. A derived fixture adds a
// second slave descriptor that measures the driver's input queue. Where a read or write must
// already be waiting, a helper thread watches the test's own thread until it sleeps in poll, and
// only then stops it, sends more or hangs up. Times are taken from the steady clock, so a changed
// system time cannot upset them.
long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class Rs232Transfer : public testing::Test {
protected:
    void SetUp() override { folder.Link("COM1", line.SlavePath()); }

    // The ASSERT macros need a function that returns void, and a failure ends only this helper,
    // not the test that called it.
    void OpenPort(int32_t timeoutMs, uint8_t parity = 0) {
        ASSERT_TRUE(port.Configure("COM1", 9600, parity, 1, timeoutMs));
        ASSERT_TRUE(port.Open());
    }

    // One Read of `wanted` bytes; `ok` is its result.
    std::string ReadOnce(int wanted, bool& ok) {
        // The extra last byte is a guard: for wanted = 3 the buffer holds four '#', and index 3
        // must still be '#' after the Read.
        std::vector<char> buffer(static_cast<std::size_t>(wanted) + 1, '#');
        // Larger than any count asked for here, so a Read that leaves the count unset fails the
        // check against `wanted`.
        unsigned received = 12345;
        ok = port.Read(buffer.data(), wanted, received);
        EXPECT_LE(received, static_cast<unsigned>(wanted));
        EXPECT_EQ(buffer[static_cast<std::size_t>(wanted)], '#') << "wrote past the buffer";
        // The cap keeps the string inside the buffer even when the count was wrong and the check
        // above has already failed.
        return std::string(buffer.data(), std::min<std::size_t>(received, wanted));
    }

    // Members are destroyed in reverse order: the port goes first, then the line it was opened on,
    // then the folder with the link.
    PortFolder folder;
    PseudoTerminal line;
    RS232 port;
};

// A second descriptor on the slave, taken before the port opens, shows what the driver holds
// for the port without taking any of it.
class Rs232Queue : public Rs232Transfer {
protected:
    void SetUp() override {
        Rs232Transfer::SetUp();
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        watcher = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(watcher, 0);
    }
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the descriptor may still
    // be -1 here.
    void TearDown() override {
        if (watcher >= 0)
            close(watcher);
    }

    // Sends `bytes` and waits until the driver holds them all for the port, which is `marked`
    // bytes more when it marks them.
    void SendQueued(const std::string& bytes, int marked = 0) {
        // The wait counts from what is already queued, so unread bytes of an earlier call are not
        // taken for the new ones.
        int before = 0;
        ASSERT_EQ(ioctl(watcher, FIONREAD, &before), 0);
        ASSERT_TRUE(line.Send(bytes));
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int queued = 0;
        while (ioctl(watcher, FIONREAD, &queued) == 0 &&
               queued < before + static_cast<int>(bytes.size()) + marked &&
               Clock::now() < deadline) {
            // Sleeps up to 10 ms while the queue is empty. Once some bytes are there poll returns
            // at once, and the yield below gives the processor away until the rest arrives.
            pollfd waiter{watcher, POLLIN, 0};
            poll(&waiter, 1, 10);
            sched_yield();
        }
        // Equality also catches too many bytes, which the loop condition alone would let through.
        ASSERT_EQ(queued, before + static_cast<int>(bytes.size()) + marked);
    }

    int watcher = -1;
};

TEST_F(Rs232Queue, DiscardInputThrowsAwayBufferAndDriverQueueAndCountsThem) {
    EXPECT_EQ(port.DiscardInput(), 0u) << "closed";
    OpenPort(200, 2);
    EXPECT_EQ(port.DiscardInput(), 0u) << "nothing arrived";
    ASSERT_NO_FATAL_FAILURE(SendQueued("abc"));
    bool ok = false;
    ASSERT_EQ(ReadOnce(1, ok), "a");
    // With parity on the driver doubles a real 0xFF: it counts once, as Read would deliver it.
    ASSERT_NO_FATAL_FAILURE(SendQueued(std::string("de\0\xFF", 4), 1));

    // The 2 are b and c, left in the port's buffer by the Read that asked for a. The 3 are d, e
    // and the 0xFF; the NUL is not counted. The driver held 5 bytes for those four.
    EXPECT_EQ(port.DiscardInput(), 2u + 3u);
    int queued = -1;
    ASSERT_EQ(ioctl(watcher, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, 0);
    EXPECT_EQ(ReadOnce(1, ok), "");
    EXPECT_TRUE(ok);
    ASSERT_TRUE(line.Send("z"));
    // Two bytes are asked for, so a leftover that survived the discard would show up next to the
    // z.
    EXPECT_EQ(ReadOnce(2, ok), "z");
}

// The hang-up throws away what the driver still held; what one read took is the port's already.
TEST_F(Rs232Queue, OneReadTakesAllThatArrivedForTheBytesAskedForLater) {
    OpenPort(200);
    ASSERT_NO_FATAL_FAILURE(SendQueued("abc"));
    bool ok = false;
    ASSERT_EQ(ReadOnce(1, ok), "a");
    line.CloseMaster();
    EXPECT_EQ(ReadOnce(1, ok), "b");
    EXPECT_TRUE(ok);
    // The c comes from the port's buffer, but the other four bytes need the line, which is hung
    // up. What was there is delivered and the result is still false.
    EXPECT_EQ(ReadOnce(5, ok), "c");
    EXPECT_FALSE(ok);
}

TEST_F(Rs232Transfer, StopRequestEndsAWriteThatWaitsForTheLine) {
    OpenPort(200);
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};
    port.SetStopCheck([&] {
        ++asked;
        return stop.load();
    });
    // Taken on the test's thread, because that is the one that will sit in Write.
    const pid_t writer = gettid();
    bool waited = false;
    std::thread stopper([&] {
        // The stop comes only after the writer sleeps in poll, so it hits a write that is really
        // waiting. It is set even when this wait gives up, so the write can end either way.
        waited = WaitUntilSleepingInPoll(writer, 5000);
        stop = true;
    });
    // Nobody reads the other end, so the line fills up long before this is sent.
    EXPECT_FALSE(port.Write(std::string(4 * 1024 * 1024, 'x')));
    stopper.join();
    EXPECT_TRUE(waited) << "the write never waited for the line";
    EXPECT_GE(asked.load(), 1);

    // The check refers to locals of this test, and `stop` is still true: left in place it would
    // also end the write of "after".
    port.SetStopCheck({});
    EXPECT_FALSE(port.DeviceGone()) << "a stopped write is no lost device";
    // Takes out the part of the text that filled the line, so the next write has room.
    EXPECT_GT(line.Receive(8 * 1024 * 1024, 300).size(), 0u);
    ASSERT_TRUE(port.Write("after"));
}

TEST_F(Rs232Transfer, SilentLineTimesOutWithNothingAndNoFailure) {
    OpenPort(200);
    const auto start = Clock::now();
    bool ok = false;
    EXPECT_EQ(ReadOnce(1, ok), "");
    const long elapsed = MsSince(start);
    EXPECT_TRUE(ok);
    // The lower bound allows 10 ms below the timeout of 200, the upper one leaves a second for a
    // busy machine.
    EXPECT_GE(elapsed, 190);
    EXPECT_LT(elapsed, 1200);
}

TEST_F(Rs232Transfer, NulBytesAreNeverDeliveredNorCounted) {
    OpenPort(200);
    // The length is given because a string built from a plain literal would end at the first NUL.
    ASSERT_TRUE(line.Send(std::string("A\0B\0\0C", 6)));
    bool ok = false;
    // Six bytes were sent and three asked for: the NULs do not use up the count, or this would end
    // at "AB".
    EXPECT_EQ(ReadOnce(3, ok), "ABC");
    EXPECT_TRUE(ok);

    ASSERT_TRUE(line.Send(std::string("\0\0\0", 3)));
    // Three NULs are no data, so the read runs into its timeout like one on a silent line.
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
    // 510 is 2 times 255, two rounds of all values without NUL. With a chunk of 7, 72 reads bring
    // 504 bytes, and the 73rd gets the last 6 and ends by its timeout with `ok` still true.
    while (ok && got.size() < 510) {
        const std::string part = ReadOnce(c.chunk, ok);
        // Lost bytes end the loop here and fail the comparison below, instead of keeping the loop
        // going for ever.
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
                             // Gives names such as Parity2Chunk7, since GoogleTest takes only
                             // letters, digits and underscores. to_string promotes the uint8_t to
                             // int, so it prints a number and not a character.
                             return "Parity" + std::to_string(info.param.parity) + "Chunk" +
                                    std::to_string(info.param.chunk);
                         });

TEST_F(Rs232Transfer, ReadWaitsForTheWholeCountAcrossSeparateArrivals) {
    OpenPort(5000);
    const pid_t reader = gettid();
    ASSERT_TRUE(line.Send("ab"));
    bool waited = false;
    std::thread sender([&] {
        // The second half is sent only once the reader sleeps in poll, so a Read that returned
        // early with "ab" would be caught.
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
    // `waited` is a plain bool written by the other thread, so it may be read only after the join.
    closer.join();
    EXPECT_TRUE(waited) << "the read never waited";
    EXPECT_FALSE(ok);
    // Half of the port's timeout: a read that ended only by timing out would take twice as long.
    EXPECT_LT(elapsed, 2500);
}

// Closing a pseudo-terminal's master hangs the slave up and discards what it still held. The read
// or write that meets the hang-up lets the port go at once: its descriptor and its lock file.
TEST_F(Rs232Transfer, HangUpClosesThePortAtTheReadOrWriteThatMeetsIt) {
    for (const bool byRead : {true, false}) {
        SCOPED_TRACE(byRead ? "read" : "write");
        // Each round needs a new pseudo-terminal because the previous one has lost its master.
        // COM1 is linked anew to match.
        PseudoTerminal device;
        folder.Unlink("COM1");
        folder.Link("COM1", device.SlavePath());
        const std::string lockFile = folder.Locks() + "/" + PortLock::FileName(device.SlavePath());
        // Counted with the master open and the port closed, so after the hang-up exactly one
        // descriptor fewer must remain.
        const int descriptors = OpenDescriptorCount();
        OpenPort(5000);
        ASSERT_TRUE(std::filesystem::exists(lockFile));
        // In the second round this also shows that opening the port again clears the mark left by
        // the first hang-up.
        EXPECT_FALSE(port.DeviceGone());
        device.CloseMaster();
        const auto start = Clock::now();
        bool ok = true;
        if (byRead)
            EXPECT_EQ(ReadOnce(1, ok), "");
        else
            ok = port.Write("x");
        EXPECT_FALSE(ok);
        EXPECT_LT(MsSince(start), 2500);
        EXPECT_TRUE(port.DeviceGone());
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), descriptors - 1) << "the master's is gone, and only it";
        EXPECT_FALSE(std::filesystem::exists(lockFile));
        EXPECT_EQ(ReadOnce(1, ok), "");
        EXPECT_FALSE(ok);
        EXPECT_FALSE(port.Write("x"));
    }
}

TEST_F(Rs232Transfer, ClosedPortNeitherReadsNorWrites) {
    char byte = '#';
    // A start value other than 0 shows that a refused Read still sets the count.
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
    // Asks for one byte more than expected, so anything sent for the empty text would appear here.
    EXPECT_EQ(line.Receive(2, 300), "Z");
}

TEST_F(Rs232Transfer, LargeTextArrivesWholeAndUntranslated) {
    OpenPort(200);
    std::string text;
    // Since 7 is odd, every block of 256 bytes holds each value once, and i / 256 shifts each
    // block by one: byte 0 is 0, byte 1 is 7, byte 256 is 1. Lost or swapped blocks therefore
    // show.
    for (std::size_t i = 0; i < 64 * 1024; ++i)
        text.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    std::string arrived;
    // The master is drained while Write runs, because a line that nobody reads fills up and makes
    // the write wait.
    std::thread reader([&] { arrived = line.Receive(text.size(), 10000); });
    const bool written = port.Write(text);
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(arrived.size(), text.size());
    // Compared as a bool so that a failure does not print 64 KiB of binary text.
    EXPECT_TRUE(arrived == text);
}

} // namespace
