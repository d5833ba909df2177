// The simulated locator at a baud rate, bytes sent unprompted, and a prompt stop.
#include <chrono>
#include <string>
#include <vector>

#include "SimSession.h"
#include "link/PortMap.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;

class PacingTest : public SimSession {};

double WireSeconds(std::size_t bytes, int baud) {
    return bytes * 10.0 / baud;
}

TEST_F(PacingTest, AReplyTakesTheWireTimeOfTheCommandAndTheReply) {
    LogIn();
    const int baud = 2400;
    Sim().SetPacing(baud);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Exchange("GTPM"), "10 1 0 9600\r\n");
    const double elapsed = duration<double>(Clock::now() - start).count();
    const double wire = WireSeconds(std::string("GTPM\r\n10 1 0 9600\r\n").size(), baud);
    EXPECT_GE(elapsed, wire * 0.99);
    EXPECT_LT(elapsed, wire * 3);
}

// A device answers only what it has received: a command that comes while bytes are still going
// out is answered behind them, but not before its last byte could have arrived.
TEST_F(PacingTest, AReplyQueuedBehindOtherBytesWaitsForItsCommand) {
    LogIn();
    const int baud = 2400;
    Sim().SetPacing(baud);
    Sim().SetTimestamps(true);
    const std::string before = "10 \r\n";
    const std::string command = "GNUM 0\r\n"; // longer on the wire than `before`
    const std::string reply = "10 48600100200\r\n";
    Sim().SendRaw(before);
    const Clock::time_point writing = Clock::now();
    ASSERT_TRUE(port.Write(command));
    EXPECT_EQ(ReadBytes(port, before.size() + reply.size()), before + reply);
    const std::vector<sim::LocatorSim::TimePoint> sent = Sim().SentTimes();
    ASSERT_EQ(sent.size(), before.size() + reply.size());
    const auto arrived = writing + std::chrono::duration_cast<Clock::duration>(
                                       duration<double>(WireSeconds(command.size(), baud)));
    EXPECT_GE(sent[before.size()], arrived) << "the reply began before its command had arrived";
}

TEST_F(PacingTest, UnpromptedBytesArePacedToo) {
    const int baud = 9600;
    const std::string bytes(96, 'x');
    Sim().SetPacing(baud);
    const Clock::time_point start = Clock::now();
    Sim().SendRaw(bytes);
    EXPECT_EQ(ReadBytes(port, bytes.size()), bytes);
    const double elapsed = duration<double>(Clock::now() - start).count();
    EXPECT_GE(elapsed, WireSeconds(bytes.size(), baud) * 0.99);
    EXPECT_LT(elapsed, WireSeconds(bytes.size(), baud) * 3);
}

TEST_F(PacingTest, AMebibyteWithoutCrLfArrivesWhole) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('!' + i % 90);
    OpenPort(10000); // returns as soon as every byte is in
    Sim().SendRaw(bytes);
    EXPECT_TRUE(ReadBytes(port, bytes.size()) == bytes);
    OpenPort(ShortTimeout);
    EXPECT_TRUE(NothingMore());
}

// Stop must not wait for the paced bytes still queued, nor for a client to let go.
TEST(SimStopTest, StopWithAClientConnectedEndsPromptlyAndHangsUp) {
    const std::vector<int> paces = {0, 2400};
    for (int pace : paces) {
        SCOPED_TRACE(pace);
        SimPort other;
        RS232 client;
        ASSERT_TRUE(client.Configure(other.ComName(), 9600, 0, 1, 200));
        ASSERT_TRUE(client.Open());
        if (pace != 0) {
            other.Sim().SetPacing(pace);
            other.Sim().SendRaw(std::string(1 << 20, 'x')); // over an hour at this rate
            EXPECT_EQ(ReadBytes(client, 1), "x");
        }
        const Clock::time_point start = Clock::now();
        other.Sim().Stop();
        EXPECT_LT(duration<double>(Clock::now() - start).count(), 1.0);
        // Paced bytes that had arrived with the first one are the client's still.
        client.DiscardInput();
        char byte = 0;
        unsigned received = 0;
        EXPECT_FALSE(client.Read(&byte, 1, received)) << "the client sees the line go";
        EXPECT_FALSE(PortMap::Instance().Resolve(other.ComName())) << "the link is gone";
    }
}

} // namespace
