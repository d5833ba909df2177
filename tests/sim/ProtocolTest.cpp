// The simulated locator speaks the device protocol: login, queries, sets, save and logout.
#include <functional>
#include <string>
#include <vector>

#include "SimSession.h"

namespace {

using sim::DeviceSettings;

// Drives a simulated locator through a serial port and compares its reply lines with the expected
// ones, mostly from tables of steps run in order. Exchange sends a line and waits for the answer,
// so the simulator's settings and records can be inspected as soon as it returns. Replies open
// with a code: 10 for done, 20 for a wrong password, 30 when not logged in, 40 for a malformed or
// out-of-range argument and 50 for an unknown command. State carries over between the steps of a
// test, so their order matters.
const std::string Spaces11(11, ' ');

// The line goes without its CR LF, which Exchange adds, while the reply includes it.
struct Step {
    std::string line;
    std::string reply;
};

class ProtocolTest : public SimSession {};

TEST_F(ProtocolTest, ScriptedSessionGetsTheRepliesOfTheDevice) {
    const std::string password = CConnOptions::DefaultPassword();
    // The steps build on each other: STBN 600 is saved, but STBN 900 comes after SAVE, so the
    // permanent value ends at 600 and the current one at 900. The last two steps follow EXIT and
    // are refused with 30.
    const std::vector<Step> script = {
        {"GANM", "30 \r\n"},
        {"PASS " + password + "x", "20 \r\n"},
        {"GTBN", "30 \r\n"},
        {"PASS " + password, "10 \r\n"},
        {"GANM", "10 100\r\n"},
        {"GBND 0", "10 N5400.0000\r\n"},
        {"GBND 1", "10 N4900.0000\r\n"},
        {"GBND 2", "10 E01400.0000\r\n"},
        {"GBND 3", "10 E02400.0000\r\n"},
        {"GNMK", "10 111111111\r\n"},
        {"GNUM 0", "10 48600100200\r\n"},
        {"GNUM 1", "10 \r\n"},
        {"GTBN", "10 300\r\n"},
        {"GTPM", "10 1 0 9600\r\n"},
        {"STBN 600", "10 \r\n"},
        {"STBN 29", "40 \r\n"},
        {"GTBN", "10 600\r\n"},
        {"SAVE", "10 \r\n"},
        {"STBN 900", "10 \r\n"},
        {"EXIT", "10 \r\n"},
        {"GTBN", "30 \r\n"},
        {"SAVE", "30 \r\n"},
    };
    // Refused lines must be recorded too. LogIn is not used here because it would clear the
    // records.
    std::vector<std::string> sent;
    std::string bytes;
    for (const Step& step : script) {
        EXPECT_EQ(Exchange(step.line), step.reply) << step.line;
        sent.push_back(step.line + "\r\n");
        bytes += sent.back();
    }
    EXPECT_EQ(Sim().ReceivedLines(), sent);
    EXPECT_EQ(Sim().ReceivedBytes(), bytes);
    EXPECT_FALSE(Sim().LoggedIn());
    EXPECT_EQ(Sim().Permanent().timeHole, 600);
    EXPECT_EQ(Sim().Current().timeHole, 900);
}

TEST_F(ProtocolTest, WrongPasswordLogsOutAndAnEmptyPasswordIsAPassword) {
    LogIn();
    // With its space the command carries an empty password, which is merely wrong (20); without
    // the space there is no argument at all, which is malformed (40).
    EXPECT_EQ(Exchange("PASS "), "20 \r\n");
    EXPECT_FALSE(Sim().LoggedIn());
    EXPECT_EQ(Exchange("PASS"), "40 \r\n");

    ASSERT_EQ(Exchange("PASS " + Sim().Current().password), "10 \r\n");
    // Once the stored password is empty, the same line that got 20 above logs in.
    ASSERT_EQ(Exchange("SPAS "), "10 \r\n");
    EXPECT_EQ(Sim().Current().password, "");
    EXPECT_EQ(Exchange("EXIT"), "10 \r\n");
    EXPECT_EQ(Exchange("PASS "), "10 \r\n");
    EXPECT_TRUE(Sim().LoggedIn());
}

// A refused line leaves `change` empty, which means the settings must stay as they were.
struct SetCase {
    std::string line;
    std::string reply;
    std::function<void(DeviceSettings&)> change; // what an accepted line stores
};

TEST_F(ProtocolTest, SetCommandsStoreOnlyWhatTheyAccept) {
    const std::string password15 = "abcdefghijklmn5";
    // Accepted and refused values sit on either side of the limits. Corners 0 and 1 take latitudes
    // up to 90 degrees, 2 and 3 longitudes up to 180, written as degrees and then minutes:
    // N4560.0000 fails because its minutes reach 60, E18000.5000 because it is half a minute past
    // 180. A number is 48 and nine more digits, or Spaces11 to clear it. A password may have 15
    // characters but not 16.
    const std::vector<SetCase> cases = {
        {"SANM 011", "10 \r\n", [](DeviceSettings& s) { s.flags = "011"; }},
        {"SANM 01", "40 \r\n", {}},
        {"SANM 0110", "40 \r\n", {}},
        {"SANM 012", "40 \r\n", {}},
        {"SANM", "40 \r\n", {}},
        {"SBND 0 S9000.0000", "10 \r\n", [](DeviceSettings& s) { s.corners[0] = "S9000.0000"; }},
        {"SBND 1 N0000.0000", "10 \r\n", [](DeviceSettings& s) { s.corners[1] = "N0000.0000"; }},
        {"SBND 2 W18000.0000", "10 \r\n", [](DeviceSettings& s) { s.corners[2] = "W18000.0000"; }},
        {"SBND 3 E17959.9999", "10 \r\n", [](DeviceSettings& s) { s.corners[3] = "E17959.9999"; }},
        {"SBND 0 N9000.0001", "40 \r\n", {}},
        {"SBND 1 S9100.0000", "40 \r\n", {}},
        {"SBND 0 N4560.0000", "40 \r\n", {}},
        {"SBND 0 N5400,0000", "40 \r\n", {}},
        {"SBND 0 X5400.0000", "40 \r\n", {}},
        {"SBND 0 E01400.0000", "40 \r\n", {}},
        {"SBND 2 N5400.0000", "40 \r\n", {}},
        {"SBND 2 E18000.5000", "40 \r\n", {}},
        {"SBND 3 E0140a.0000", "40 \r\n", {}},
        {"SBND 4 N5400.0000", "40 \r\n", {}},
        {"SBND 0  N5400.0000", "40 \r\n", {}},
        {"SNMK 101010101", "10 \r\n", [](DeviceSettings& s) { s.mask = "101010101"; }},
        {"SNMK 10101010", "40 \r\n", {}},
        {"SNMK 1010101010", "40 \r\n", {}},
        {"SNUM 1 48123456789", "10 \r\n", [](DeviceSettings& s) { s.numbers[1] = "48123456789"; }},
        {"SNUM 0 " + Spaces11, "10 \r\n", [](DeviceSettings& s) { s.numbers[0] = ""; }},
        {"SNUM 0 4812345678", "40 \r\n", {}},
        {"SNUM 0 481234567890", "40 \r\n", {}},
        {"SNUM 0 49123456789", "40 \r\n", {}},
        {"SNUM 0 48 23456789", "40 \r\n", {}},
        {"SNUM 3 48123456789", "40 \r\n", {}},
        {"STBN 30", "10 \r\n", [](DeviceSettings& s) { s.timeHole = 30; }},
        {"STBN 604800", "10 \r\n", [](DeviceSettings& s) { s.timeHole = 604800; }},
        {"STBN 29", "40 \r\n", {}},
        {"STBN 604801", "40 \r\n", {}},
        {"STBN -300", "40 \r\n", {}},
        {"STBN 3OO", "40 \r\n", {}},
        {"STPM 2 2 38400", "10 \r\n",
         [](DeviceSettings& s) { s.stopBits = 2, s.parity = 2, s.baudRate = 38400; }},
        {"STPM 0 0 9600", "40 \r\n", {}},
        {"STPM 3 0 9600", "40 \r\n", {}},
        {"STPM 1 3 9600", "40 \r\n", {}},
        {"STPM 1 0 57600", "40 \r\n", {}},
        {"STPM 1 0", "40 \r\n", {}},
        {"STPM 1  0 9600", "40 \r\n", {}},
        {"SPAS " + password15, "10 \r\n", [&](DeviceSettings& s) { s.password = password15; }},
        {"SPAS " + password15 + "6", "40 \r\n", {}},
        {"SPAS", "40 \r\n", {}},
        {"SXYZ 1", "50 \r\n", {}},
    };
    LogIn();
    for (const SetCase& c : cases) {
        // Copied before the exchange, so changes accepted earlier stay part of the expectation,
        // and a refused line that altered a field would show.
        DeviceSettings expected = Sim().Current();
        // Calling an empty std::function would throw.
        if (c.change)
            c.change(expected);
        EXPECT_EQ(Exchange(c.line), c.reply) << c.line;
        EXPECT_EQ(Sim().Current(), expected) << c.line;
    }
    EXPECT_EQ(Sim().Permanent(), DeviceSettings()) << "nothing is permanent before SAVE";
}

// These differ from the values the scripted session reads, so a query that answered with a
// constant would be caught.
DeviceSettings Unusual() {
    DeviceSettings settings;
    settings.flags = "011";
    settings.corners = {"S1234.5678", "N0000.0001", "W00102.0300", "E17959.9999"};
    settings.mask = "000000000101";
    settings.numbers = {"", "48111222333", "48999888777"};
    settings.timeHole = 604800;
    settings.stopBits = 2, settings.parity = 1, settings.baudRate = 38400;
    // The escape ends before the o, which is no hexadecimal digit, so it gives the single byte B3,
    // outside ASCII.
    settings.password = "tajne has\xB3o";
    return settings;
}

// The settings go in through the constructor because the simulator already starts there, before
// SetUp opens the port.
class UnusualDeviceTest : public SimSession {
protected:
    UnusualDeviceTest() : SimSession(Unusual()) {}
};

TEST_F(UnusualDeviceTest, QueriesShowWhatTheDeviceHolds) {
    // The device must check its own password, not the default one; the first step below then logs
    // in.
    EXPECT_EQ(Exchange("PASS " + CConnOptions::DefaultPassword()), "20 \r\n");
    const std::vector<Step> script = {
        {"PASS tajne has\xB3o", "10 \r\n"}, {"GANM", "10 011\r\n"},
        {"GBND 0", "10 S1234.5678\r\n"},    {"GBND 1", "10 N0000.0001\r\n"},
        {"GBND 2", "10 W00102.0300\r\n"},   {"GBND 3", "10 E17959.9999\r\n"},
        {"GNMK", "10 000000000101\r\n"},    {"GNUM 0", "10 \r\n"},
        {"GNUM 1", "10 48111222333\r\n"},   {"GNUM 2", "10 48999888777\r\n"},
        {"GTBN", "10 604800\r\n"},          {"GTPM", "10 2 1 38400\r\n"},
    };
    for (const Step& step : script)
        EXPECT_EQ(Exchange(step.line), step.reply) << step.line;
}

TEST_F(ProtocolTest, MalformedQueriesAndUnknownWordsAreRefused) {
    // A known word with a missing, extra or badly written argument gets 40. Words are matched in
    // full and by case, so gtbn and GTBNX are unknown and get 50.
    const std::vector<Step> script = {
        {"GANM 1", "40 \r\n"}, {"GNMK ", "40 \r\n"},   {"GBND", "40 \r\n"},
        {"GBND 4", "40 \r\n"}, {"GBND 01", "40 \r\n"}, {"GBND x", "40 \r\n"},
        {"GNUM 3", "40 \r\n"}, {"GTPM 1", "40 \r\n"},  {"SAVE now", "40 \r\n"},
        {"EXIT 1", "40 \r\n"}, {"gtbn", "50 \r\n"},    {"GTBNX", "50 \r\n"},
        {"", "50 \r\n"},
    };
    LogIn();
    for (const Step& step : script)
        EXPECT_EQ(Exchange(step.line), step.reply) << step.line;
    EXPECT_TRUE(Sim().LoggedIn()) << "only EXIT and a wrong PASS log out";
}

TEST_F(ProtocolTest, LinesEndOnlyAtCrLf) {
    LogIn();
    // After these three writes the simulator holds GTBN, LF and CR, and the LF that opens the next
    // write completes the line.
    ASSERT_TRUE(port.Write("GT"));
    ASSERT_TRUE(port.Write("BN\n"));
    ASSERT_TRUE(port.Write("\r"));
    EXPECT_TRUE(NothingMore()) << "a bare LF or CR does not end a line";
    // Two more commands arrive in the same write and must still be answered one by one, in order.
    ASSERT_TRUE(port.Write("\nGANM\r\nGNMK\r\n"));
    std::string reply;
    ASSERT_TRUE(ReadLine(port, reply));
    EXPECT_EQ(reply, "50 \r\n"); // "GTBN\n" is no command
    ASSERT_TRUE(ReadLine(port, reply));
    EXPECT_EQ(reply, "10 100\r\n");
    ASSERT_TRUE(ReadLine(port, reply));
    EXPECT_EQ(reply, "10 111111111\r\n");
    // LogIn cleared the records, so its PASS line is not among these.
    EXPECT_EQ(Sim().ReceivedLines(),
              (std::vector<std::string>{"GTBN\n\r\n", "GANM\r\n", "GNMK\r\n"}));
}

} // namespace
