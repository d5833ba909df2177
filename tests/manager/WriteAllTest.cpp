// Writing every edited setting to the simulated locator: the command lines byte for byte, what
// the device's answers bring into the device record, the notes, the progress and the breaks.
#include "ManagerFixture.h"

#include "SameConf.h"
#include "SeparatorScope.h"
#include "platform/Cp1250.h"

namespace {
// ValidConf() as the device must receive it.
const std::vector<std::string> writeLines = {
    "SANM 101",           "SBND 0 N1020.5000", "SBND 1 S1121.5167",  "SBND 2 W01222.5333",
    "SBND 3 E01323.5500", "SNMK 101000001",    "SNUM 0 48111222333", "SNUM 1            ",
    "SNUM 2 48999888777", "STBN 600",          "STPM 2 1 19200",     "SPAS nowe"};

// The heading differs from the one for login, logout and save. Its double space is part of the
// text compared.
std::string Note(const std::string& reply) {
    return platform::Utf8ToCp1250("Na zapis  urządzenie odpowiedziało:\n\t") + reply + "\n";
}

class WriteAllTest : public ManagerTest {
protected:
    // Leaves the manager logged in with the edit waiting to be written. The device record still
    // has its starting values, so whatever a test finds there later came from an accepted line.
    void LogInAndEdit(const CDeviceConf& conf = ValidConf()) {
        LogIn();
        ASSERT_TRUE(manager.SetConf(conf));
    }
};

class WriteAllWithSeparator : public WriteAllTest, public ::testing::WithParamInterface<char> {};
} // namespace

TEST_P(WriteAllWithSeparator, FullWriteSendsEveryLineAndConfirmsEverything) {
    SeparatorScope separator(GetParam());
    LogInAndEdit();
    std::string report = "earlier";
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(report, "earlier");
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(writeLines));
    EXPECT_EQ(bar.steps, (std::vector<int>{8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 12}));
    EXPECT_EQ(bar.position, 100);
    EXPECT_FALSE(manager.IsModified());

    ExpectSameConf(manager.DeviceConf(), ValidConf());

    sim::DeviceSettings device = Sim().Current();
    EXPECT_EQ(device.password, "nowe");
    EXPECT_EQ(device.numbers[2], "48999888777");
    EXPECT_EQ(device.timeHole, 600);
}

INSTANTIATE_TEST_SUITE_P(Separators, WriteAllWithSeparator, ::testing::Values(',', '.'),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // separators are spelled out.
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

TEST_F(WriteAllTest, LogShowsEveryLineWithThePasswordMasked) {
    LogInAndEdit();
    std::string report;
    ASSERT_TRUE(manager.WriteAll(report));
    ASSERT_EQ(log.lines.size(), 2 * writeLines.size());
    // Stops before the last line, the password, whose entry is masked and checked at index 2 * 11
    // = 22.
    for (size_t i = 0; i + 1 < writeLines.size(); ++i)
        EXPECT_EQ(log.lines[2 * i], writeLines[i]);
    EXPECT_EQ(log.lines[22], "SPAS *****");
    for (size_t i = 0; i < writeLines.size(); ++i)
        EXPECT_EQ(CManager::ParseReply(log.lines[2 * i + 1], false, nullptr), 10);
}

namespace {
struct LineCase {
    const char* name;
    // Changes only the fields under test in a copy of ValidConf(), so the other lines stay valid
    // and the write runs to its end.
    std::function<void(CDeviceConf&)> edit;
    std::string line;
};

class WriteAllLines : public WriteAllTest, public ::testing::WithParamInterface<LineCase> {};
} // namespace

TEST_P(WriteAllLines, BuildsTheLineFromTheRecord) {
    CDeviceConf conf = ValidConf();
    GetParam().edit(conf);
    LogInAndEdit(conf);
    std::string report;
    ASSERT_TRUE(manager.WriteAll(report));
    std::vector<std::string> lines = Sim().ReceivedLines();
    // Received lines keep their line end, so it is added to the expected one. The whole line is
    // compared, wherever it comes in the write.
    EXPECT_NE(std::find(lines.begin(), lines.end(), GetParam().line + "\r\n"), lines.end())
        << GetParam().line;
}

// The mask line covers bits 0 to 8 only: 0xfe00 has just higher bits set and gives nine zeros. An
// empty number slot goes out as spaces.
INSTANTIATE_TEST_SUITE_P(
    Records, WriteAllLines,
    ::testing::Values(
        LineCase{"FlagsNone",
                 [](CDeviceConf& c) {
                     c.numberFlags = {0, 0, 0};
                 },
                 "SANM 000"},
        LineCase{"FlagsLastOnly",
                 [](CDeviceConf& c) {
                     // Flags are written in index order, so the third one is the last digit.
                     c.numberFlags = {0, 0, 1};
                 },
                 "SANM 001"},
        LineCase{"MaskBits0And8", [](CDeviceConf& c) { c.notifyMask = 0x101; }, "SNMK 100000001"},
        LineCase{"MaskOnlyAbove8", [](CDeviceConf& c) { c.notifyMask = 0xfe00; }, "SNMK 000000000"},
        LineCase{"EmptyLastSlot", [](CDeviceConf& c) { c.numbers[2] = CDeviceConf::EmptyNumber; },
                 "SNUM 2            "},
        LineCase{"ShortestTime", [](CDeviceConf& c) { c.timeHole = 30; }, "STBN 30"},
        LineCase{"LongestTime", [](CDeviceConf& c) { c.timeHole = 604800; }, "STBN 604800"},
        LineCase{"StartTransmission",
                 [](CDeviceConf& c) {
                     c.stopBits = 1;
                     c.parity = 0;
                     c.baudRate = 9600;
                 },
                 "STPM 1 0 9600"},
        LineCase{"LargestLatitude",
                 [](CDeviceConf& c) {
                     // Latitude degrees take two digits, then come the minutes with four decimals:
                     // 90 degrees and nothing more gives "9000.0000". The S comes from
                     // ValidConf().
                     c.boundaries[1]->degrees = 90;
                     c.boundaries[1]->minutes = 0;
                     c.boundaries[1]->seconds = 0.0;
                 },
                 "SBND 1 S9000.0000"},
        LineCase{"SingleDigitMinutes",
                 [](CDeviceConf& c) {
                     // Longitude degrees take three digits and minutes two, padded with zeros. The
                     // seconds become a fraction of a minute: 3 / 60 = 0.05, so 5 degrees 9
                     // minutes 3 seconds gives "00509.0500".
                     c.boundaries[2]->degrees = 5;
                     c.boundaries[2]->minutes = 9;
                     c.boundaries[2]->seconds = 3.0;
                 },
                 "SBND 2 W00509.0500"},
        LineCase{"EmptyPassword", [](CDeviceConf& c) { c.password.clear(); }, "SPAS "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WriteAllTest, RefusedPasswordKeepsTheOldOneAndTheWriteGoesOn) {
    LogInAndEdit();
    Sim().SetFault("SPAS", sim::Fault::Refuse);
    std::string report = "earlier\n";
    // True means that every line got a reply, not that every one was accepted; refusals show only
    // in the report.
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(manager.DeviceConf().password, "");
    ASSERT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(report, "earlier\n" + Note(log.lines[23]));
    EXPECT_EQ(bar.position, 100);
    EXPECT_EQ(manager.DeviceConf().baudRate, 19200);
    // The password for the next login must stay the one the device still accepts.
    EXPECT_EQ(manager.Options().password, CConnOptions::DefaultPassword());
    EXPECT_FALSE(manager.PasswordChanged());
}

TEST_F(WriteAllTest, AcceptedPasswordBecomesTheLoginPasswordAndSurvivesARead) {
    LogInAndEdit();
    std::string report;
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(manager.Options().password, "nowe");
    EXPECT_TRUE(manager.PasswordChanged());

    ASSERT_TRUE(manager.ReadAll(report));
    // The read must keep the accepted password in the edited record, or the next full write would
    // send another one in its SPAS line.
    EXPECT_EQ(manager.EditConf().password, "nowe");
    Sim().ClearReceived();
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(Sim().ReceivedLines().back(), "SPAS nowe\r\n");

    manager.Disconnect();
    Sim().ClearReceived();
    ASSERT_TRUE(manager.Connect());
    ASSERT_TRUE(manager.Login(report));
    // No options were set in between: the accepted SPAS alone changed the password used here.
    EXPECT_EQ(Sim().ReceivedBytes(), "PASS nowe\r\n");
    EXPECT_EQ(report, "");
}

TEST_F(WriteAllTest, SamePasswordAgainIsNoChange) {
    CDeviceConf conf = ValidConf();
    conf.password = CConnOptions::DefaultPassword();
    LogInAndEdit(conf);
    std::string report;
    ASSERT_TRUE(manager.WriteAll(report));
    // The line is sent even when the password is the same; only the change flag tells the
    // difference.
    EXPECT_EQ(Sim().ReceivedLines().back(), "SPAS " + conf.password + "\r\n");
    EXPECT_FALSE(manager.PasswordChanged());
}

TEST_F(WriteAllTest, EveryCommandRefusedLeavesTheDeviceRecord) {
    LogInAndEdit();
    // With false the fault stays in force, so it meets all twelve lines.
    Sim().SetFault("*", sim::Fault::Refuse, false);
    std::string report;
    ASSERT_TRUE(manager.WriteAll(report));
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(writeLines));
    std::string notes;
    for (size_t i = 0; i < writeLines.size(); ++i)
        notes += Note(log.lines[2 * i + 1]);
    EXPECT_EQ(report, notes);
    EXPECT_EQ(bar.position, 100);
    const CDeviceConf& conf = manager.DeviceConf();
    EXPECT_EQ(conf.timeHole, 0);
    EXPECT_EQ(conf.numbers[0], "");
    EXPECT_EQ(conf.boundaries[0]->direction, 0);
    EXPECT_EQ(conf.notifyMask, 0);
    // Nothing was accepted, so the edited record still differs from the device's and the write can
    // be repeated.
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(WriteAllTest, TimeoutAtTheMaskBreaksOff) {
    LogInAndEdit();
    Sim().SetFault("SNMK", sim::Fault::Silent);
    std::string report = "earlier";
    EXPECT_FALSE(manager.WriteAll(report));
    // The sixth line did reach the device; it is the answer that never came.
    EXPECT_EQ(Sim().ReceivedLines(),
              CommandLines(std::vector<std::string>(writeLines.begin(), writeLines.begin() + 6)));
    // Progress moves once a reply is in: five answered lines of 8 each.
    EXPECT_EQ(bar.position, 40);
    EXPECT_EQ(report, "earlier");
    const CDeviceConf& conf = manager.DeviceConf();
    // What was accepted before the break stays in the device record; the mask and everything after
    // it keep their starting values.
    EXPECT_EQ(conf.numberFlags, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(conf.boundaries[3]->degrees, 13);
    EXPECT_EQ(conf.notifyMask, 0);
    EXPECT_EQ(conf.numbers[0], "");
    EXPECT_EQ(conf.timeHole, 0);
}

TEST_F(WriteAllTest, BrokenOffWriteHoldsExactlyWhatTheDeviceAccepted) {
    LogInAndEdit();
    // The full line as key hits a single boundary, so the other three are accepted.
    Sim().SetFault("SBND 0 N1020.5000", sim::Fault::Refuse);
    Sim().SetFault("SNUM", sim::Fault::Refuse, false);
    // The longer key decides for the second number, while the first one meets the general SNUM
    // refusal.
    Sim().SetFault("SNUM 1            ", sim::Fault::HangUp);
    std::string report;
    EXPECT_FALSE(manager.WriteAll(report));
    // Seven answered lines give two entries each. The eighth leaves only its command, as the link
    // broke before a reply.
    ASSERT_EQ(log.lines.size(), 2u * 7 + 1);
    // Entry 3 answers the second line, SBND 0, and entry 13 the seventh, SNUM 0. The hang-up adds
    // no note.
    EXPECT_EQ(report, Note(log.lines[3]) + Note(log.lines[13]));
    // Refused lines count as progress too, because they were answered.
    EXPECT_EQ(bar.position, 7 * 8);
    const CDeviceConf& conf = manager.DeviceConf();
    EXPECT_EQ(conf.numberFlags, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(conf.boundaries[0]->direction, 0);
    EXPECT_EQ(conf.boundaries[0]->degrees, 0);
    EXPECT_EQ(conf.boundaries[1]->direction, 'S');
    EXPECT_EQ(conf.boundaries[3]->seconds, 33.0);
    EXPECT_EQ(conf.notifyMask, 0x105);
    EXPECT_EQ(conf.numbers[0], "");
    EXPECT_EQ(conf.numbers[1], "");
    EXPECT_EQ(conf.timeHole, 0);
    EXPECT_EQ(conf.password, "");
}

// A number read from a corrupted device record may carry a line end; it must not reach the line.
// A number with a line break in it never reaches the records, so it cannot be written back as a
// command of its own.
TEST_F(WriteAllTest, NumberWithALineEndIsNeverStoredNorSent) {
    LogIn();
    Sim().SetReply("GNUM 1", "10 4811\r1222333\r\n");
    std::string report;
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(report, platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t") +
                          "10 4811\r1222333\r\n\n");
    ASSERT_EQ(manager.EditConf().numbers[1], CDeviceConf().numbers[1]) << "kept as it was";
    EXPECT_FALSE(manager.SendCommand("SNUM 1 4811\r1222333"));
    EXPECT_EQ(Sim().ReceivedBytes().find("1222333"), std::string::npos);
}
