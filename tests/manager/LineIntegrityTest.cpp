// Whatever an earlier exchange left on the line, or a device adds to it, the next replies belong
// to their commands: a refused login stays refused and a query gets its own answer.
#include "ManagerFixture.h"

#include "Cp1250.h"

#include <thread>

namespace {
struct LineFault {
    const char* name;
    sim::Fault fault;        // on the GTBN before the login
    std::string firstReply;  // what that GTBN gives
    bool firstWhole;         // whether it gave a whole line
    std::string late;        // bytes the device sends after that exchange has ended
    std::string loginAnswer; // the device's answer to PASS

    friend void PrintTo(const LineFault& fault, std::ostream* out) { *out << fault.name; }
};

class LineFaults : public ManagerTest, public ::testing::WithParamInterface<LineFault> {
protected:
    // Until the simulator has put `bytes` on the line, with the UI thread's hand-overs served.
    void WaitSent(const std::string& bytes) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Sim().SentBytes().find(bytes) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_NE(Sim().SentBytes().find(bytes), std::string::npos);
    }
};

std::string Note(const std::string& reply) {
    return platform::Utf8ToCp1250("Urządzenie odpowiedziało:\n\t") + reply + "\n";
}
} // namespace

TEST_P(LineFaults, LeaveTheNextRepliesRightAndARefusedLoginRefused) {
    const LineFault& fault = GetParam();
    LogIn();
    Sim().SetFault("GTBN", fault.fault);
    std::string first;
    EXPECT_EQ(manager.SendCommand("GTBN") && manager.ReceiveReply(first), fault.firstWhole);
    EXPECT_EQ(first, fault.firstReply);
    if (!fault.late.empty()) {
        Sim().SendRaw(fault.late);
        WaitSent(fault.late);
    }

    Sim().SetReply("PASS", fault.loginAnswer);
    std::string report;
    EXPECT_FALSE(manager.Login(report));
    EXPECT_TRUE(manager.LoginRefused());
    EXPECT_EQ(report, Note("12 \r\n"));

    std::string reply;
    ASSERT_TRUE(manager.SendCommand("GNMK") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 111111111\r\n");
    EXPECT_EQ(Sim().ReceivedBytes(), "GTBN\r\nPASS pilo\r\nGNMK\r\n");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("pilo"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineFaults,
    ::testing::Values(
        // The status of a late answer, arriving after its read gave up.
        LineFault{"StaleStatus", sim::Fault::Silent, "", false, "10 ", "12 \r\n"},
        LineFault{"StrayCrLf", sim::Fault::StrayCrLf, "\r\n", true, "", "12 \r\n"},
        LineFault{"ExtraLine", sim::Fault::ExtraLine, "10 300\r\n", true, "", "12 \r\n"},
        LineFault{"Echo", sim::Fault::Echo, "10 300\r\n", true, "", "12 \r\n"},
        LineFault{"EchoedLogin", sim::Fault::None, "10 300\r\n", true, "", "PASS pilo\r\n12 \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
