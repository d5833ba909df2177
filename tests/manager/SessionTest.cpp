// Login, logout and the permanent save against the simulated locator.
#include "ManagerFixture.h"

#include "platform/Cp1250.h"

namespace {
// The simulated device is built with this password, and the tests that must log in hand the same
// value to ConnectWith. "zle" serves as the wrong one, so the two must differ.
const std::string secret = "Sekret42";

sim::DeviceSettings WithPassword(const std::string& password) {
    sim::DeviceSettings settings;
    settings.password = password;
    return settings;
}

// Builds the note expected after a refusal: the heading in Windows-1250, then the reply byte for
// byte, then one more newline. The reply keeps its own line end, so "60 \r\n" makes the note end
// in "\r\n\n".
std::string Note(const std::string& reply) {
    return platform::Utf8ToCp1250("Urządzenie odpowiedziało:\n\t") + reply + "\n";
}

class SessionTest : public ManagerTest {
protected:
    SessionTest() : ManagerTest(WithPassword(secret)) {}

    // The ASSERT macros leave only this helper when they fail; the calling test goes on with its
    // next line.
    void ConnectWith(const std::string& password) {
        CConnOptions options = ShortOptions();
        options.password = password;
        ASSERT_TRUE(manager.SetOptions(options));
        ASSERT_TRUE(manager.Connect());
    }
};
} // namespace

TEST_F(SessionTest, LoginSendsThePasswordAndLogsItMasked) {
    ConnectWith(secret);
    std::string report = "earlier";
    ASSERT_TRUE(manager.Login(report));
    EXPECT_TRUE(manager.IsLoggedIn());
    EXPECT_TRUE(Sim().LoggedIn());
    // The exact match also shows that connecting by itself sends nothing.
    EXPECT_EQ(Sim().ReceivedBytes(), "PASS " + secret + "\r\n");
    // Each exchange logs two entries, the command and then the reply, so even indexes hold
    // commands and odd ones replies.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "PASS *****");
    EXPECT_EQ(CManager::ParseReply(log.lines[1], false, nullptr), 10);
    // The reply is logged with its line end, while the command entry above has none.
    EXPECT_EQ(log.lines[1].substr(log.lines[1].size() - 2), "\r\n");
    EXPECT_EQ(bar.steps, std::vector<int>{100});
    // The report only collects notes about refusals; an accepted command leaves the caller's text
    // as it was.
    EXPECT_EQ(report, "earlier");
}

TEST_F(SessionTest, RefusedLoginAppendsTheNoteAndStaysLoggedOut) {
    ConnectWith("zle");
    std::string report = "earlier\n";
    EXPECT_FALSE(manager.Login(report));
    EXPECT_FALSE(manager.IsLoggedIn());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(CManager::ParseReply(log.lines[1], false, nullptr), 10);
    // The note goes behind the text already there, so a caller can gather several operations in
    // one string.
    EXPECT_EQ(report, "earlier\n" + Note(log.lines[1]));
    EXPECT_TRUE(bar.steps.empty());
}

TEST_F(SessionTest, TwoRefusalsKeepBothNotesInOrder) {
    ConnectWith("zle");
    std::string report;
    EXPECT_FALSE(manager.Login(report));
    // Save goes out although the login failed, since it needs just the link. The forced refusal
    // fixes the answer whatever the device thinks of a save without a login.
    Sim().SetFault("SAVE", sim::Fault::Refuse);
    EXPECT_FALSE(manager.Save(report));
    ASSERT_EQ(log.lines.size(), 4u);
    // Entries 1 and 3 are the replies to PASS and SAVE.
    EXPECT_EQ(report, Note(log.lines[1]) + Note(log.lines[3]));
}

TEST_F(SessionTest, ReplyWithoutTheSpaceIsARefusal) {
    ConnectWith(secret);
    Sim().SetFault("PASS", sim::Fault::NoSpace);
    std::string report;
    EXPECT_FALSE(manager.Login(report));
    EXPECT_FALSE(manager.IsLoggedIn());
    // The status is the accepting 10, but without the space behind it the reply counts as a
    // refusal and is quoted like one.
    EXPECT_EQ(report, Note("10\r\n"));
}

TEST_F(SessionTest, StatusWithASpaceAndNoArgumentLogsIn) {
    ConnectWith(secret);
    // The counterpart of the test above: the space is there and nothing follows it, which is
    // enough for an acceptance.
    Sim().SetReply("PASS", "10 \r\n");
    std::string report;
    EXPECT_TRUE(manager.Login(report));
    EXPECT_TRUE(manager.IsLoggedIn());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PASS *****", "10 \r\n"}));
}

TEST_F(SessionTest, LoginWithoutACompleteReplyReportsNothing) {
    ConnectWith(secret);
    Sim().SetFault("PASS", sim::Fault::Silent);
    std::string report = "earlier";
    EXPECT_FALSE(manager.Login(report));
    EXPECT_FALSE(manager.IsLoggedIn());
    // With no complete reply there is nothing to quote, so false comes back without a note. That
    // is how a caller can tell a timeout from a refusal.
    EXPECT_EQ(report, "earlier");
    // The missing reply still takes its log entry, as an empty string, so the pairs stay aligned.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PASS *****", ""}));
    EXPECT_TRUE(bar.steps.empty());
}

TEST_F(SessionTest, LogoutLeavesTheLoginFlag) {
    ConnectWith(secret);
    std::string report;
    ASSERT_TRUE(manager.Login(report));
    // Drops what the login left in the log, the received bytes and the progress bar, so the exact
    // comparisons below cover the logout alone.
    ForgetTraces();
    EXPECT_TRUE(manager.Logout(report));
    // The flag stays set after an accepted logout, so it cannot be used to find out whether a
    // logout has taken place.
    EXPECT_TRUE(manager.IsLoggedIn());
    EXPECT_EQ(Sim().ReceivedBytes(), "EXIT\r\n");
    EXPECT_EQ(bar.steps, std::vector<int>{100});
    EXPECT_EQ(report, "");
}

TEST_F(SessionTest, SaveAndLogoutNeedOnlyTheLink) {
    ConnectWith(secret);
    std::string report;
    // Fixed acceptances take the device's own login check out of play; what remains is what the
    // manager itself demands before sending.
    Sim().SetReply("SAVE", "10 \r\n");
    Sim().SetReply("EXIT", "10 \r\n");
    EXPECT_TRUE(manager.Save(report));
    EXPECT_TRUE(manager.Logout(report));
    EXPECT_FALSE(manager.IsLoggedIn());
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines({"SAVE", "EXIT"}));
    EXPECT_EQ(bar.steps, (std::vector<int>{100, 100}));
}

TEST_F(SessionTest, SaveAcceptedMakesTheDeviceKeepItsSettings) {
    ConnectWith(secret);
    std::string report;
    ASSERT_TRUE(manager.Login(report));
    EXPECT_TRUE(manager.Save(report));
    EXPECT_EQ(Sim().Permanent(), Sim().Current());
    EXPECT_EQ(report, "");
}

namespace {
struct Refusal {
    const char* name;
    // A member pointer lets one test body drive every operation of this signature.
    bool (CManager::*run)(std::string&);
    const char* word;
    // Kept apart from the word because the login is logged with its password masked, as "PASS
    // *****".
    const char* logged;
    std::vector<int> steps; // a save fills the bar once the reply is in, whatever it says
};

class RefusedCommand : public SessionTest, public ::testing::WithParamInterface<Refusal> {};
} // namespace

TEST_P(RefusedCommand, GivesFalseWithTheNoteAndKeepsTheLogin) {
    ConnectWith(secret);
    std::string report;
    ASSERT_TRUE(manager.Login(report));
    ForgetTraces();
    // Set after the first login, which must succeed. In the Login case the refused command is
    // therefore a second login on a session already logged in.
    Sim().SetFault(GetParam().word, sim::Fault::Refuse);
    report = "earlier\n";
    EXPECT_FALSE((manager.*GetParam().run)(report));
    EXPECT_EQ(log.lines, (std::vector<std::string>{GetParam().logged, "60 \r\n"}));
    EXPECT_EQ(report, "earlier\n" + Note("60 \r\n"));
    EXPECT_EQ(bar.steps, GetParam().steps);
    // Holds for the refused second login too: a refusal does not clear a flag set earlier.
    EXPECT_TRUE(manager.IsLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, RefusedCommand,
    ::testing::Values(Refusal{"Login", &CManager::Login, "PASS", "PASS *****", {}},
                      Refusal{"Logout", &CManager::Logout, "EXIT", "EXIT", {}},
                      Refusal{"Save", &CManager::Save, "SAVE", "SAVE", {100}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
class EmptyPasswordTest : public ManagerTest {
protected:
    EmptyPasswordTest() : ManagerTest(WithPassword("")) {}
};
} // namespace

TEST_F(EmptyPasswordTest, GoesOutAsTheCommandWordAndASpace) {
    CConnOptions options = ShortOptions();
    options.password = "";
    ASSERT_TRUE(manager.SetOptions(options));
    ASSERT_TRUE(manager.Connect());
    std::string report;
    EXPECT_TRUE(manager.Login(report));
    // The space after the word stays even with nothing behind it.
    EXPECT_EQ(Sim().ReceivedBytes(), "PASS \r\n");
    ASSERT_FALSE(log.lines.empty());
    // The mask has five stars here and for the eight characters of the other tests, so the log
    // does not give away the length.
    EXPECT_EQ(log.lines[0], "PASS *****");
}

// A password that carries a line end would put a second command on the wire.
TEST_F(SessionTest, PasswordWithALineEndIsNeverSent) {
    // Either line end character alone is enough to stop the login, wherever it stands: a full line
    // end with a command behind it, a lone \n at the end, a lone \r at the front.
    for (const std::string& password : {secret + "\r\nSAVE", secret + "\n", "\r" + secret}) {
        manager.Disconnect();
        ConnectWith(password);
        std::string report = "earlier";
        EXPECT_FALSE(manager.Login(report));
        EXPECT_FALSE(manager.IsLoggedIn());
        EXPECT_EQ(report, "earlier");
    }
    // Nothing clears the traces between rounds, so these checks after the loop cover all three
    // passwords.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(bar.steps.empty());
    EXPECT_TRUE(LinesSoFar().empty());
}

TEST_F(SessionTest, PasswordNeverReachesTheLog) {
    ConnectWith(secret);
    std::string report;
    ASSERT_TRUE(manager.Login(report));
    CDeviceConf conf = ValidConf();
    conf.password = "Inne7";
    ASSERT_TRUE(manager.ReadAll(report));
    // Edited after the read, because ReadAll brings the device's values into the record being
    // edited.
    ASSERT_TRUE(manager.SetConf(conf));
    ASSERT_TRUE(manager.WriteAll(report));
    ASSERT_TRUE(manager.Logout(report));
    // One login, 11 reads, 12 writes and one logout make 25 commands, with two entries each: 50.
    ASSERT_EQ(log.lines.size(), 2u * (1 + 11 + 12 + 1));
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("Inne7"), std::string::npos) << line;
    }
    EXPECT_EQ(log.lines[0], "PASS *****");
    // Entry 46 is the command after the login, the 11 reads and the first 11 writes: the password
    // is the last line of a full write.
    EXPECT_EQ(log.lines[2 * (1 + 11 + 11)], "SPAS *****");
}

namespace {
struct Operation {
    const char* name;
    bool (CManager::*run)(std::string&);
    bool needsLogin; // else it needs the link alone
};

class RefusedWithoutTheLink : public SessionTest,
                              public ::testing::WithParamInterface<Operation> {};
} // namespace

TEST_P(RefusedWithoutTheLink, SendsNothingAndLogsNothing) {
    // Operations that need a login get the link without one; the others get no link at all. Each
    // case thus lacks just the condition it depends on.
    if (GetParam().needsLogin)
        ConnectWith(secret);
    std::string report = "earlier";
    EXPECT_FALSE((manager.*GetParam().run)(report));
    EXPECT_EQ(report, "earlier");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(bar.steps.empty());
    EXPECT_FALSE(manager.IsLoggedIn());
    // With a link, the lines received so far are checked; without one, the simulator's raw bytes.
    if (manager.IsConnected())
        EXPECT_TRUE(LinesSoFar().empty());
    else
        EXPECT_EQ(Sim().ReceivedBytes(), "");
}

INSTANTIATE_TEST_SUITE_P(Operations, RefusedWithoutTheLink,
                         ::testing::Values(Operation{"Login", &CManager::Login, false},
                                           Operation{"Logout", &CManager::Logout, false},
                                           Operation{"Save", &CManager::Save, false},
                                           Operation{"ReadAll", &CManager::ReadAll, true},
                                           Operation{"WriteAll", &CManager::WriteAll, true}),
                         [](const auto& info) { return std::string(info.param.name); });
