// Whatever an earlier exchange left on the line, or a device adds to it, the next replies belong
// to their commands: a refused login stays refused and a query gets its own answer.
#include "ManagerFixture.h"

#include "platform/Cp1250.h"

#include <thread>

namespace {
struct LineFault {
    const char* name;
    sim::Fault fault;        // on the GTBN before the login
    std::string firstReply;  // what that GTBN gives
    bool firstWhole;         // whether it gave a whole line
    std::string late;        // bytes the device sends after that exchange has ended
    std::string loginAnswer; // the device's answer to PASS
    // The late bytes may run into the login's line, and then its answer cannot be told from
    // them: the login is in doubt instead of refused. Which one depends on when they arrive.
    bool loginMayBeDoubtful = false;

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
    Sim().SetPacing(9600);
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
    const bool doubtful = manager.LastDoubt().in == CManager::Doubt::In::Login;
    EXPECT_TRUE(!doubtful || fault.loginMayBeDoubtful);
    EXPECT_EQ(manager.LoginRefused(), !doubtful);
    EXPECT_EQ(report, doubtful ? "" : Note("12 \r\n"));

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
        LineFault{"ExtraLine", sim::Fault::ExtraLine, "10 300\r\n", true, "", "12 \r\n", true},
        LineFault{"Echo", sim::Fault::Echo, "10 300\r\n", true, "", "12 \r\n"},
        LineFault{"EchoedLogin", sim::Fault::None, "10 300\r\n", true, "", "PASS pilo\r\n12 \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The quiet wait reads with a short timeout of its own; the replies after it wait as long as the
// options say, so bytes 33 ms apart still make one reply.
TEST_F(ManagerTest, ReadTimeoutOfTheOptionsHoldsAfterTheWaitForAQuietLine) {
    LogIn();
    Sim().SetFault("GTBN", sim::Fault::Silent);
    std::string reply;
    ASSERT_FALSE(manager.SendCommand("GTBN") && manager.ReceiveReply(reply));
    Sim().SetPacing(300);
    ASSERT_TRUE(manager.SendCommand("GNMK") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 111111111\r\n");
    EXPECT_EQ(Sim().ReceivedBytes(), "GTBN\r\nGNMK\r\n");
}

namespace {
struct ShownCase {
    const char* name;
    std::string password; // the login password, and the device's
    std::string reply;    // the device's answer to GTBN
    std::string shown;    // the reply as the log and the note show it
};

class ShownReplies : public ManagerTest, public ::testing::WithParamInterface<ShownCase> {
protected:
    ShownReplies() : ManagerTest(WithPassword(GetParam().password)) {}

    static sim::DeviceSettings WithPassword(const std::string& password) {
        sim::DeviceSettings settings;
        settings.password = password;
        return settings;
    }
};

std::string ReadNote(const std::string& reply) {
    return platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t") + reply + "\n";
}
} // namespace

TEST_P(ShownReplies, HideThePasswordInTheLogAndTheNotes) {
    const ShownCase& shown = GetParam();
    CConnOptions options = ShortOptions();
    options.password = shown.password;
    ASSERT_TRUE(manager.SetOptions(options));
    ASSERT_TRUE(manager.Connect());
    std::string report;
    Sim().SetFault("PASS", sim::Fault::Echo);
    ASSERT_TRUE(manager.Login(report));
    Sim().SetReply("GTBN", shown.reply);
    ASSERT_TRUE(manager.ReadAll(report));

    EXPECT_EQ(Sim().ReceivedLines().front(), "PASS " + shown.password + "\r\n");
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[1], "PASS *****\r\n") << "the echo of the login";
    const auto reply = std::find(log.lines.begin(), log.lines.end(), "GTBN");
    ASSERT_NE(reply, log.lines.end());
    ASSERT_NE(reply + 1, log.lines.end());
    EXPECT_EQ(reply[1], shown.shown);
    // The refused reply is cut for the box, after its password was masked.
    const std::string quoted =
        shown.shown.size() > 200 ? shown.shown.substr(0, 200) + "\x85" : shown.shown;
    EXPECT_EQ(report, ReadNote(quoted));
    EXPECT_EQ(manager.DeviceConf().timeHole, 0) << "the refused reply stored nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownReplies,
    ::testing::Values(
        // Only where a line stands decides what is masked, never what it holds.
        ShownCase{"PasswordAmongTheArguments", "9600", "40 1 0 9600\r\n", "40 1 0 9600\r\n"},
        ShownCase{"ReplyLikeAPasswordLine", "pilo", "SPAS tajne\r\n", "SPAS *****\r\n"},
        ShownCase{"PasswordOfOneCharacter", "x", "40 x\r\n", "40 x\r\n"},
        ShownCase{"PasswordOfTwoCharacters", "ab", "40 ab\r\n", "40 ab\r\n"},
        ShownCase{"LongReply", "pilo", "40 " + std::string(20000, '7') + "\r\n",
                  "40 " + std::string(16381, '7') + " \x85 (20005 bajt\xF3w)"},
        ShownCase{"LongReplyCutForTheNote", "pilo", "40 " + std::string(300, '7') + "\r\n",
                  "40 " + std::string(300, '7') + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the device sent before the link was ours answers nothing: it is counted when the port
// opens and named before the first command.
TEST_F(ManagerTest, BytesFromBeforeTheConnectAreNamedBeforeTheFirstCommand) {
    Sim().SendRaw("10 \r\n10 ");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Sim().SentBytes().size() < 8 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(Sim().SentBytes().size(), 8u);
    Connect();
    std::string reply;
    ASSERT_TRUE(manager.SendCommand("PASS pilo") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 \r\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Odrzucono bajty odebrane przed poleceniem: 8",
                                                   "PASS *****", "10 \r\n"}));
    EXPECT_EQ(Sim().ReceivedBytes(), "PASS pilo\r\n");
}

namespace {
struct AnswerCase {
    const char* name;
    std::string answer; // the device's answer to the login
    bool accepted;
    std::string shown; // the answer as the log and the note show it
};

class LoginAnswers : public ManagerTest, public ::testing::WithParamInterface<AnswerCase> {};
} // namespace

// Whatever the answer to the login carries after its status is masked, whether or not it looks
// like the password.
TEST_P(LoginAnswers, ShowOnlyTheirStatus) {
    const AnswerCase& answer = GetParam();
    Connect();
    Sim().SetReply("PASS", answer.answer);
    std::string report;
    EXPECT_EQ(manager.Login(report), answer.accepted);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PASS *****", answer.shown}));
    EXPECT_EQ(report, answer.accepted ? ""
                                      : platform::Utf8ToCp1250("Urządzenie odpowiedziało:\n\t") +
                                            answer.shown + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAnswers,
    ::testing::Values(AnswerCase{"AcceptedWithThePassword", "10 pilo\r\n", true, "10 *****\r\n"},
                      AnswerCase{"AcceptedAlone", "10 \r\n", true, "10 \r\n"},
                      AnswerCase{"RefusedWithArguments", "20 x y\r\n", false, "20 *****\r\n"},
                      AnswerCase{"WithoutStatus", "pilo\r\n", false, "*****\r\n"},
                      AnswerCase{"StatusAlone", "20\r\n", false, "20\r\n"},
                      AnswerCase{"AcceptedWithASign", "+10 pilo\r\n", true, "+10 *****\r\n"},
                      AnswerCase{"RefusedWithASign", "-20 pilo\r\n", false, "-20 *****\r\n"},
                      AnswerCase{"SignAlone", "+ pilo\r\n", false, "*****\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
