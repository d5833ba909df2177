// The manager's single instance, the link, the connection options and the edited record.
#include "ManagerFixture.h"

#include <stdexcept>

#include "device/ConfChecks.h"

namespace {
// Exercises CManager from outside, with a simulated locator at the far end of the serial link. The
// single-instance rule is checked by constructing a second manager beside a living one and
// returning the text of its exception. Tests of the instance itself build their own manager, while
// the others use the one of the shared fixture. Besides return values they check flags, options,
// both records and what the simulator received, so that a refused call is also shown to have sent
// nothing.
std::string ConstructionError() {
    try {
        CManager second;
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// A field added to CConnOptions has to be added here too, or these tests will not notice when it
// changes.
bool SameOptions(const CConnOptions& a, const CConnOptions& b) {
    return a.port == b.port && a.parity == b.parity && a.stopBits == b.stopBits &&
           a.baudRate == b.baudRate && a.timeout == b.timeout && a.password == b.password;
}
} // namespace

TEST(CManagerInstance, SecondInstanceThrowsAndTheFirstKeepsWorking) {
    // Declared outside the block so that it outlives the manager that talks to it.
    SimPort simPort;
    {
        CManager first;
        EXPECT_EQ(ConstructionError(), "Only one instance of CManager is allowed!");
        // The failed construction must not have cleared the guard on its way out.
        EXPECT_EQ(ConstructionError(), "Only one instance of CManager is allowed!");

        CConnOptions options;
        options.timeout = 250;
        ASSERT_TRUE(first.SetOptions(options));
        // After two refused constructions the first manager still has to open its port and log in,
        // so the throw has not harmed shared state.
        ASSERT_TRUE(first.Connect());
        std::string report;
        EXPECT_TRUE(first.Login(report));
        EXPECT_EQ(simPort.Sim().ReceivedLines(),
                  std::vector<std::string>{"PASS " + CConnOptions::DefaultPassword() + "\r\n"});
    }
    // The first manager is gone at the end of the block, and its destructor must have released the
    // guard.
    EXPECT_NO_THROW(CManager afterTheFirst);
}

TEST(CManagerInstance, StartsWithTheStartValues) {
    CManager manager;
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_FALSE(manager.IsLoggedIn());
    EXPECT_TRUE(SameOptions(manager.Options(), CConnOptions()));
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(manager.EditConf().timeHole, 0);
    EXPECT_EQ(manager.DeviceConf().numbers[0], "");
    EXPECT_EQ(manager.Worker(), nullptr);
    EXPECT_EQ(manager.ProgressBar(), nullptr);
}

TEST_F(ManagerTest, ConnectOpensTheConfiguredPortAndSendsNothing) {
    Connect();
    EXPECT_TRUE(manager.IsConnected());
    EXPECT_FALSE(manager.IsLoggedIn());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(LinesSoFar().empty());
}

TEST_F(ManagerTest, ConnectWhileConnectedKeepsTheLinkAndTheFlags) {
    LogIn();
    // A second Connect is refused with false, yet the open link and the login stay as they were.
    EXPECT_FALSE(manager.Connect());
    EXPECT_TRUE(manager.IsConnected());
    EXPECT_TRUE(manager.IsLoggedIn());
    std::string report;
    EXPECT_TRUE(manager.Logout(report));
    // EXIT arriving at the simulator proves that the link still works and that Logout still saw a
    // login.
    EXPECT_EQ(Sim().ReceivedLines(), std::vector<std::string>{"EXIT\r\n"});
}

TEST_F(ManagerTest, ConnectToAPortThatDoesNotExistChangesNothing) {
    CConnOptions options = ShortOptions();
    options.port = "COM7";
    // The name is accepted although no such port exists; that is found out only when Connect tries
    // to open it.
    ASSERT_TRUE(manager.SetOptions(options));
    EXPECT_FALSE(manager.Connect());
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_TRUE(SameOptions(manager.Options(), options));
    std::string report;
    EXPECT_FALSE(manager.Login(report));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ManagerTest, ReconnectAfterALoggedInLinkStartsLoggedOut) {
    LogIn();
    manager.Disconnect();
    EXPECT_FALSE(manager.IsConnected());
    // Disconnect leaves the login flag standing. The next Connect clears it, so the flag alone
    // does not mean that a link is open.
    EXPECT_TRUE(manager.IsLoggedIn());
    ASSERT_TRUE(manager.Connect());
    EXPECT_FALSE(manager.IsLoggedIn());
    std::string report;
    // Refused because of the cleared flag, before any line goes out.
    EXPECT_FALSE(manager.ReadAll(report));
    EXPECT_TRUE(LinesSoFar().empty());
}

TEST_F(ManagerTest, DisconnectWhenNotConnectedIsHarmless) {
    manager.Disconnect();
    EXPECT_FALSE(manager.IsConnected());
    Connect();
    manager.Disconnect();
    manager.Disconnect();
    EXPECT_FALSE(manager.IsConnected());
    // With the port closed the command fails and the simulator gets no byte of it.
    EXPECT_FALSE(manager.SendCommand("GTBN"));
    EXPECT_TRUE(Sim().ReceivedBytes().empty());
}

TEST_F(ManagerTest, SetOptionsWhileConnectedIsRefused) {
    Connect();
    CConnOptions options = ShortOptions();
    options.baudRate = 19200;
    EXPECT_FALSE(manager.SetOptions(options));
    // The refused 19200 must not show in the options either, since the open port still runs with
    // the old ones.
    EXPECT_EQ(manager.Options().baudRate, 9600);
}

namespace {
struct OptionsCase {
    const char* name;
    // Applied to a copy of ShortOptions, so each row differs from an accepted set only in what it
    // names.
    std::function<void(CConnOptions&)> change;
    bool accepted;
};

class SetOptionsTable : public ManagerTest, public ::testing::WithParamInterface<OptionsCase> {};
} // namespace

TEST_P(SetOptionsTable, TakesAllOrNothing) {
    // A copy taken before the call, to prove that a refusal leaves every compared field alone and
    // not just the bad one.
    CConnOptions before = manager.Options();
    CConnOptions options = ShortOptions();
    GetParam().change(options);
    EXPECT_EQ(manager.SetOptions(options), GetParam().accepted);
    EXPECT_TRUE(SameOptions(manager.Options(), GetParam().accepted ? options : before));
}

INSTANTIATE_TEST_SUITE_P(
    Options, SetOptionsTable,
    ::testing::Values(OptionsCase{"Baud28800PassesTheCheckButNotThePort",
                                  [](CConnOptions& o) { o.baudRate = 28800; }, false},
                      OptionsCase{"Parity3", [](CConnOptions& o) { o.parity = 3; }, false},
                      OptionsCase{"StopBits0", [](CConnOptions& o) { o.stopBits = 0; }, false},
                      OptionsCase{"Baud57600", [](CConnOptions& o) { o.baudRate = 57600; }, false},
                      OptionsCase{"PortCom21", [](CConnOptions& o) { o.port = "COM21"; }, false},
                      OptionsCase{"EmptyPassword", [](CConnOptions& o) { o.password.clear(); },
                                  true},
                      OptionsCase{"LongPassword",
                                  [](CConnOptions& o) { o.password = std::string(40, 'x'); }, true},
                      OptionsCase{"EveryFieldChanged",
                                  [](CConnOptions& o) {
                                      // Also marks upper limits: COM20 is taken where COM21 above
                                      // is refused, and 38400 where 57600 is refused.
                                      o.port = "COM20";
                                      o.parity = 2;
                                      o.stopBits = 2;
                                      o.baudRate = 38400;
                                      o.timeout = 100;
                                      o.password = "inne";
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, RefusedOptionsAreAppliedAgainByTheNextConnect) {
    CConnOptions options = ShortOptions();
    options.port = "COM7";
    options.parity = 3; // the port stores COM7 before it refuses the parity
    EXPECT_FALSE(manager.SetOptions(options));
    // Works only if Connect configures the port again from the manager's own options. A port left
    // at COM7 would not open.
    Connect();
    EXPECT_TRUE(manager.IsConnected());
}

TEST_F(ManagerTest, SetConfRefusedLeavesTheEditedRecord) {
    ASSERT_TRUE(manager.SetConf(ValidConf()));
    CDeviceConf bad = ValidConf();
    bad.timeHole = 29;
    // A second changed field shows that nothing of a refused record is taken over, whichever field
    // caused the refusal.
    bad.numbers[1] = "49111222333";
    EXPECT_FALSE(manager.SetConf(bad));
    EXPECT_EQ(manager.EditConf().timeHole, 600);
    EXPECT_EQ(manager.EditConf().numbers[1], CDeviceConf::EmptyNumber);
}

TEST_F(ManagerTest, SetConfTakesACopyAndLeavesTheDeviceRecord) {
    CDeviceConf conf = ValidConf();
    // The address is kept to show that SetConf copies the values into the manager's own boundary
    // object and neither replaces it nor shares the caller's.
    const CBoundary* corner = manager.EditConf().boundaries[2].get();
    ASSERT_TRUE(manager.SetConf(conf));
    conf.timeHole = 1000;
    conf.numbers[0] = "48000000000";
    // The record holds its boundaries by pointer, so a shallow copy would let this change reach
    // the manager. The corner must stay at 12.
    conf.boundaries[2]->degrees = 170;
    EXPECT_EQ(manager.EditConf().timeHole, 600);
    EXPECT_EQ(manager.EditConf().numbers[0], "48111222333");
    EXPECT_EQ(manager.EditConf().boundaries[2].get(), corner);
    EXPECT_EQ(corner->degrees, 12);
    EXPECT_EQ(corner->direction, 'W');
    // SetConf changes the edited record only: the device record keeps its start value, and nothing
    // is sent.
    EXPECT_EQ(manager.DeviceConf().timeHole, 0);
    EXPECT_TRUE(manager.IsModified());
    EXPECT_TRUE(Sim().ReceivedBytes().empty());
}
