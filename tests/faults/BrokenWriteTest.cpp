// A write broken off at each of its twelve commands in turn: what the device took is what the
// program believes it holds, and the window asks before a disconnect exactly when the device lacks
// a compared setting.
#include "FaultWindow.h"

#include <functional>

using platform::AnswerOk;
using platform::AnswerYes;

namespace {
// A number that is not set travels as eleven spaces.
const std::string empty11(11, ' ');

// One command of the write. `change` has to make exactly the edit that `changed` spells out, as
// the test applies the one and expects the other on the wire.
struct Row {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string original; // the line with the device's own value
    std::string changed;  // the line with the edited value
    std::function<void(CDeviceConf&)> change;
    bool compared; // the setting is one that the modified check looks at
};

// The rows stand in the order the commands are sent. The test relies on that: rows before the
// broken one were taken, rows after it were never sent.
const std::vector<Row>& Rows() {
    // Coordinates are degrees followed by minutes, with two digits of degrees for N and three for
    // E: 55 gives N5500.0000, 15 gives E01500.0000.
    static const std::vector<Row> rows = {
        {"SANM", "SANM 100", "SANM 011",
         [](CDeviceConf& c) {
             c.numberFlags = {0, 1, 1};
         },
         true},
        {"SBND0", "SBND 0 N5400.0000", "SBND 0 N5500.0000",
         [](CDeviceConf& c) { c.boundaries[0]->degrees = 55; }, true},
        {"SBND1", "SBND 1 N4900.0000", "SBND 1 N4800.0000",
         [](CDeviceConf& c) { c.boundaries[1]->degrees = 48; }, true},
        {"SBND2", "SBND 2 E01400.0000", "SBND 2 E01500.0000",
         [](CDeviceConf& c) { c.boundaries[2]->degrees = 15; }, true},
        {"SBND3", "SBND 3 E02400.0000", "SBND 3 E02500.0000",
         [](CDeviceConf& c) { c.boundaries[3]->degrees = 25; }, true},
        {"SNMK", "SNMK 111111111", "SNMK 011111111", [](CDeviceConf& c) { c.notifyMask = 0x1FE; },
         true},
        {"SNUM0", "SNUM 0 48600100200", "SNUM 0 48111111111",
         [](CDeviceConf& c) { c.numbers[0] = "48111111111"; }, true},
        {"SNUM1", "SNUM 1 " + empty11, "SNUM 1 48222222222",
         [](CDeviceConf& c) { c.numbers[1] = "48222222222"; }, true},
        {"SNUM2", "SNUM 2 " + empty11, "SNUM 2 48333333333",
         [](CDeviceConf& c) { c.numbers[2] = "48333333333"; }, true},
        {"STBN", "STBN 300", "STBN 600", [](CDeviceConf& c) { c.timeHole = 600; }, true},
        {"STPM", "STPM 1 0 9600", "STPM 2 2 19200",
         [](CDeviceConf& c) {
             // The three fields share one command, so the device takes or misses them together.
             c.stopBits = 2;
             c.parity = 2;
             c.baudRate = 19200;
         },
         false},
        {"SPAS", "SPAS " + CConnOptions::DefaultPassword(), "SPAS nowe5",
         [](CDeviceConf& c) { c.password = "nowe5"; }, false},
    };
    return rows;
}

// A record in the device's own text forms, to set beside the simulator's.
sim::DeviceSettings AsDeviceHolds(const CDeviceConf& conf) {
    sim::DeviceSettings device;
    // The digits are appended below, so anything a default DeviceSettings holds would stay in
    // front of them.
    device.flags.clear();
    for (uint8_t flag : conf.numberFlags)
        device.flags += flag != 0 ? '1' : '0';
    for (int i = 0; i < CDeviceConf::BoundaryCount; ++i) {
        std::string text = conf.boundaries[i]->ToText();
        // ToText uses the platform's decimal separator, the device a dot: where that is a comma,
        // N5400,0000 becomes N5400.0000.
        std::replace(text.begin(), text.end(), platform::DecimalSeparator(), '.');
        device.corners[i] = text;
    }
    device.mask.clear();
    // Bit 0 is written first, so 0x1FE, with only that bit clear, gives 011111111.
    for (int bit = 0; bit < 9; ++bit)
        device.mask += (conf.notifyMask >> bit) & 1 ? '1' : '0';
    // The record marks an unset number with EmptyNumber, the simulator with an empty string.
    for (int i = 0; i < CDeviceConf::NumberCount; ++i)
        device.numbers[i] = conf.numbers[i] == CDeviceConf::EmptyNumber ? "" : conf.numbers[i];
    device.timeHole = conf.timeHole;
    device.stopBits = conf.stopBits;
    device.parity = conf.parity;
    device.baudRate = conf.baudRate;
    device.password = conf.password;
    return device;
}

struct BreakCase {
    std::size_t row;       // the command that gets no answer
    bool laterRowsChanged; // else only the rows before it differ from the device
};

// googletest finds a PrintTo through the namespace of its argument, so this one has to stay beside
// BreakCase.
void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << Rows()[c.row].name << (c.laterRowsChanged ? ", later rows changed" : "");
}
} // namespace

namespace sim {
// Delimiters around the numbers and the password keep empty ones visible in a failure message.
void PrintTo(const DeviceSettings& d, std::ostream* out) {
    *out << d.flags << " " << d.corners[0] << " " << d.corners[1] << " " << d.corners[2] << " "
         << d.corners[3] << " " << d.mask << " [" << d.numbers[0] << "|" << d.numbers[1] << "|"
         << d.numbers[2] << "] " << d.timeHole << " " << d.stopBits << " " << d.parity << " "
         << d.baudRate << " '" << d.password << "'";
}
} // namespace sim

class BrokenWrite : public FaultWindowTest, public ::testing::WithParamInterface<BreakCase> {};

// Broken at SBND1 with later rows changed, the wire shows SANM 011, SBND 0 N5500.0000 and SBND 1
// N4800.0000; the device holds the first two edits and the manager is modified. With only earlier
// rows changed the third line is SBND 1 N4900.0000, and nothing is lacking.
TEST_P(BrokenWrite, DeviceConfHoldsWhatTheDeviceTookAndDisconnectAsksExactlyWhenItLacksSome) {
    const BreakCase param = GetParam();
    ConnectAndRead();
    const CDeviceConf original = Manager().EditConf();
    CDeviceConf edited = original;
    CDeviceConf accepted = original;
    std::vector<std::string> lines;
    bool modifiedAfter = false;
    for (std::size_t i = 0; i < Rows().size(); ++i) {
        const Row& row = Rows()[i];
        const bool change = i < param.row || param.laterRowsChanged;
        if (change)
            row.change(edited);
        // The broken row is left out: a command without an answer counts as not taken.
        if (change && i < param.row)
            row.change(accepted);
        // A break at STPM or SPAS leaves this false even with edits lost, as neither is compared.
        if (change && i >= param.row && row.compared)
            modifiedAfter = true;
        // The broken command still goes out, and the write stops there, so it is the last line.
        if (i <= param.row)
            lines.push_back((change ? row.changed : row.original) + "\r\n");
    }
    accepted.password.clear(); // the read never learns the device's password
    // The dialogs and the pages leave their changes in editConf; the pages show it as after a read.
    ASSERT_TRUE(Manager().SetConf(edited));
    window->ConfToForm();
    // The fault is keyed by the command without its CR LF, hence the two characters less.
    Sim().SetFault(lines.back().substr(0, lines.back().size() - 2), sim::Fault::Silent);

    boxes.Expect(AnswerOk, [](const RecordedBox& box) { EXPECT_EQ(box.text, failureText); });
    Form().BBSave->click();

    // The whole list is compared, so a repeated command or one sent after the failure would show.
    EXPECT_EQ(Sent(), lines);
    const sim::DeviceSettings device = Sim().Current();
    sim::DeviceSettings believed = AsDeviceHolds(Manager().DeviceConf());
    EXPECT_EQ(believed.password, "");
    // The manager's record has no password to compare, so once that is checked the device's own is
    // filled in and the rest can be compared as a whole.
    believed.password = device.password;
    EXPECT_EQ(believed, device);
    sim::DeviceSettings expected = AsDeviceHolds(accepted);
    // SPAS is the last row and so never lies before the broken one; the device keeps its default
    // password in each case.
    expected.password = CConnOptions::DefaultPassword();
    EXPECT_EQ(device, expected);
    EXPECT_EQ(Manager().IsModified(), modifiedAfter);
    EXPECT_TRUE(Manager().IsConnected());

    // Leaves only what the disconnect sends for the check of EXIT below.
    Sim().ClearReceived();
    // Yes lets the disconnect go on: EXIT is all that follows, and the lacking settings are not
    // written again.
    if (modifiedAfter)
        boxes.Expect(AnswerYes, [](const RecordedBox& box) {
            EXPECT_EQ(box.flags, platform::BoxYesNo | platform::BoxIconQuestion);
        });
    Form().MMMainDisconnect->trigger();
    EXPECT_EQ(Sent(), CommandLines({"EXIT"}));
    EXPECT_FALSE(Manager().IsConnected());
}

// Twelve rows, each with and without later changes, make 24 cases. In the first row with only
// earlier rows changed there is no edit at all, and the unanswered command carries the device's
// own value.
std::vector<BreakCase> EveryBreak() {
    std::vector<BreakCase> cases;
    for (std::size_t row = 0; row < Rows().size(); ++row)
        for (bool later : {true, false})
            cases.push_back({row, later});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, BrokenWrite, ::testing::ValuesIn(EveryBreak()),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             // The suffix keeps the two cases of a row apart, as in
                             // SBND1_OnlyEarlierRowsChanged.
                             return std::string(Rows()[info.param.row].name) +
                                    (info.param.laterRowsChanged ? "_LaterRowsChanged"
                                                                 : "_OnlyEarlierRowsChanged");
                         });
