// The simulated locator misbehaves on demand: each fault's bytes on the line, what it does to
// the device, and which command it hits.
#include <string>
#include <vector>

#include "SimSession.h"

namespace {

using sim::Fault;

// Drives the simulated locator through a real port object while faults or scripted replies are set
// on it, then compares three views: the bytes the port read, the bytes and lines the simulator
// logged, and the device's stored settings. Every test starts logged in through the fixture. A
// fault or reply is keyed by a whole line, a command word or "*", and is used up by one command
// unless false is passed to keep it standing.
std::string WithNuls(const std::string& reply) {
    std::string spoilt;
    // Puts a NUL before each character, so "10" becomes four bytes. The one-character std::string
    // is needed because a "\0" literal would be read as an empty string.
    for (char c : reply)
        spoilt += std::string(1, '\0') + c;
    return spoilt;
}

// Logs in first, since without a login the device answers "30 \r\n" and a test would not see its
// normal replies.
class FaultTest : public SimSession {
protected:
    void SetUp() override {
        SimSession::SetUp();
        LogIn();
    }
};

struct WireCase {
    const char* name;
    Fault fault;
    std::string read; // what the serial port gives
    std::string sent; // what went on the line
};

TEST_F(FaultTest, EachFaultSpoilsTheReplyOnceAndTheNextReplyIsWhole) {
    const std::string reply = "10 300\r\n";
    const std::vector<WireCase> cases = {
        {"Refuse", Fault::Refuse, "60 \r\n", "60 \r\n"},
        {"Silent", Fault::Silent, "", ""},
        {"Partial", Fault::Partial, "10 3", "10 3"},
        {"StrayCrLf", Fault::StrayCrLf, "\r\n10 300\r\n", "\r\n10 300\r\n"},
        {"NoSpace", Fault::NoSpace, "10\r\n", "10\r\n"},
        // The serial port drops NUL bytes, so only the line shows them.
        {"NulBytes", Fault::NulBytes, reply, WithNuls(reply)},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The log has to start empty for each case, because the last check expects exactly two
        // GTBN lines.
        Sim().ClearReceived();
        Sim().SetFault("GTBN", c.fault);
        Send("GTBN");
        // Asks for one byte more than expected, so a surplus byte would make the comparison fail.
        EXPECT_EQ(ReadBytes(port, c.read.size() + 1), c.read);
        // Must come before the next exchange, which puts a second reply on the line.
        EXPECT_EQ(Sim().SentBytes(), c.sent);
        EXPECT_EQ(Exchange("GTBN"), reply);
        EXPECT_EQ(Sim().ReceivedLines(), (std::vector<std::string>{"GTBN\r\n", "GTBN\r\n"}));
    }
}

TEST_F(FaultTest, GarbageIsPrintableAndComesBeforeTheCrLf) {
    Sim().SetFault("GTPM", Fault::Garbage, false);
    for (int i = 0; i < 2; ++i) {
        const std::string spoilt = Exchange("GTPM");
        // The whole reply is 13 bytes, so the spoilt one is 21: text at 0 to 10, garbage at 11 to
        // 18, CR LF at 19.
        ASSERT_EQ(spoilt.size(), std::string("10 1 0 9600\r\n").size() + 8) << spoilt;
        EXPECT_EQ(spoilt.substr(0, 11), "10 1 0 9600");
        EXPECT_EQ(spoilt.substr(19), "\r\n");
        for (char c : spoilt.substr(11, 8))
            EXPECT_TRUE(c > ' ' && c < 0x7f) << static_cast<int>(c);
    }
    EXPECT_TRUE(NothingMore());
}

struct EffectCase {
    const char* name;
    Fault fault;
    bool stored;
};

TEST_F(FaultTest, OnlyFaultsThatAnswerLetASetCommandTakeEffect) {
    const std::vector<EffectCase> cases = {
        {"Refuse", Fault::Refuse, false},      {"Silent", Fault::Silent, false},
        {"Stream", Fault::Stream, false},      {"Partial", Fault::Partial, true},
        {"Garbage", Fault::Garbage, true},     {"NulBytes", Fault::NulBytes, true},
        {"StrayCrLf", Fault::StrayCrLf, true}, {"NoSpace", Fault::NoSpace, true},
    };
    // Each case sends a new value, 601 to 608, so a stored one cannot be mistaken for the old. The
    // first three leave 300 in place, then Partial stores 604, which Garbage finds as its starting
    // value.
    int time = 600;
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = Sim().Current().timeHole;
        Sim().ClearReceived();
        Sim().SetFault("STBN", c.fault);
        Send("STBN " + std::to_string(++time));
        // Send does not wait for an answer, and some of these faults give none, so the arrival of
        // the line is what the test waits for.
        ASSERT_TRUE(Sim().WaitReceived(1, 2000));
        EXPECT_EQ(Sim().Current().timeHole, c.stored ? time : before);
    }
}

TEST_F(FaultTest, AStandingFaultHitsEveryCommandUntilCleared) {
    Sim().SetFault("*", Fault::Refuse, false);
    EXPECT_EQ(Exchange("GTBN"), "60 \r\n");
    EXPECT_EQ(Exchange("STBN 600"), "60 \r\n");
    // A refused EXIT must not end the session, which the login check after it confirms.
    EXPECT_EQ(Exchange("EXIT"), "60 \r\n");
    EXPECT_TRUE(Sim().LoggedIn());
    Sim().ClearFaults();
    EXPECT_EQ(Exchange("GTBN"), "10 300\r\n");
}

TEST_F(FaultTest, AWholeLineGoesBeforeItsWordAndTheWordBeforeEveryCommand) {
    Sim().SetFault("*", Fault::Refuse, false);
    Sim().SetFault("GBND", Fault::NoSpace, false);
    Sim().SetReply("GBND 2", "10 scripted\r\n", false);
    EXPECT_EQ(Exchange("GTBN"), "60 \r\n");
    EXPECT_EQ(Exchange("GBND 1"), "10\r\n");
    EXPECT_EQ(Exchange("GBND 2"), "10 scripted\r\n");
    EXPECT_EQ(Exchange("GBND 2"), "10 scripted\r\n");
    // None lifts only the rule for the word GBND, so "GBND 1" falls back to the "*" rule and is
    // refused again.
    Sim().SetFault("GBND", Fault::None);
    EXPECT_EQ(Exchange("GBND 1"), "60 \r\n");
}

TEST_F(FaultTest, AScriptedReplyGoesOutAsGivenAndTheCommandDoesNotTakeEffect) {
    Sim().SetReply("STBN", "10 \r\n");
    Sim().SetReply("GNUM 1", "10 48111222333 48444555666\r\n");
    EXPECT_EQ(Exchange("STBN 600"), "10 \r\n");
    EXPECT_EQ(Sim().Current().timeHole, 300);
    EXPECT_EQ(Exchange("GNUM 1"), "10 48111222333 48444555666\r\n");
    // The script was good for one use, so the second GNUM 1 gets the device's own answer.
    EXPECT_EQ(Exchange("GNUM 1"), "10 \r\n");
}

TEST_F(FaultTest, HangUpFailsTheReadAndRestartServesAFreshLine) {
    Sim().SetFault("STBN", Fault::HangUp);
    Send("STBN 600");
    char byte = 0;
    unsigned received = 0;
    // A lost line makes Read itself fail, with no byte counted.
    EXPECT_FALSE(port.Read(&byte, 1, received));
    EXPECT_EQ(received, 0u);
    EXPECT_TRUE(Sim().HungUp());
    EXPECT_EQ(Sim().ReceivedLines(), std::vector<std::string>{"STBN 600\r\n"});
    EXPECT_EQ(Sim().Current().timeHole, 300);

    ASSERT_TRUE(Sim().Restart());
    EXPECT_FALSE(Sim().HungUp());
    EXPECT_EQ(LinkTarget(simPort.Folder() + "/COM1"), Sim().SlavePath());
    // The port was opened on the line that has gone, so it is opened again to reach the new one.
    OpenPort(ShortTimeout);
    EXPECT_EQ(Exchange("GTBN"), "30 \r\n") << "a new line needs a new login";
    LogIn();
    EXPECT_EQ(Exchange("GTBN"), "10 300\r\n");
}

// An adapter pulled while the reply is on its way: the device took the command and sent half its
// answer, paced, then the line went. Bytes the driver still held when it went may be lost with it.
TEST_F(FaultTest, HangUpInReplySendsHalfTheReplyThenTheLineGoes) {
    Sim().SetPacing(9600);
    Sim().SetFault("STBN", Fault::HangUpInReply);
    Send("STBN 600");
    std::string received;
    char byte = 0;
    unsigned count = 0;
    while (port.Read(&byte, 1, count) && count == 1)
        received += byte;
    EXPECT_TRUE(Sim().HungUp());
    EXPECT_EQ(Sim().SentBytes(), "10");
    // True when received is a prefix of "10", so "", "1" and "10" all pass, while other bytes or a
    // different order fail.
    EXPECT_EQ(std::string("10").rfind(received, 0), 0u) << received;
    EXPECT_EQ(Sim().Current().timeHole, 600);
}

TEST_F(FaultTest, StreamSendsBytesWithoutEndUntilTheNextLine) {
    Sim().SetStreamInterval(5);
    Sim().SetFault("GTBN", Fault::Stream);
    Send("GTBN");
    EXPECT_EQ(ReadBytes(port, 10), std::string(10, '.'));
    Send("GNMK");
    std::string tail;
    ASSERT_TRUE(ReadLine(port, tail));
    // Dots sent before GNMK arrived stand ahead of its reply in the same line, as the stream has
    // no CR LF. Their number depends on timing, so they are skipped, not counted.
    const std::size_t dots = tail.find_first_not_of('.');
    ASSERT_NE(dots, std::string::npos) << tail;
    EXPECT_EQ(tail.substr(dots), "10 111111111\r\n");
    EXPECT_TRUE(NothingMore());
    EXPECT_EQ(Sim().ReceivedLines(), (std::vector<std::string>{"GTBN\r\n", "GNMK\r\n"}));
}

} // namespace
