// What differs from the device: the marked fields and their count under the pages, and the
// groups the disconnect question names.
#include "ChangedGroups.h"
#include "MainWindowFixture.h"
#include "ValidConf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using platform::AnswerNo;

namespace {

// Adds the text of the count below the pages. It is empty both when nothing differs and before the
// first read.
class ChangesTest : public MainWindowTest {
protected:
    QString Counter() { return Form().LChanges->text(); }
};

TEST_F(ChangesTest, FieldsThatDifferFromTheDeviceAreBoldDescribedAndCounted) {
    // Before the first read nothing is known to differ.
    Form().ETimeHole->setText("600");
    EXPECT_TRUE(Counter().isEmpty());
    EXPECT_FALSE(Form().LTimeHole->font().bold());

    ConnectAndRead();
    EXPECT_TRUE(Counter().isEmpty());
    EXPECT_FALSE(Form().LTimeHole->font().bold());
    EXPECT_TRUE(Form().ETimeHole->accessibleDescription().isEmpty());

    Form().ETimeHole->setText("600");
    Form().CBTime->setChecked(false);
    Region().EDegreeN->setText("55");
    Region().CBDirectionS->setCurrentIndex(1);
    // Two texts, a check box and a list were changed, and each counts as one field, whichever page
    // it is on.
    EXPECT_EQ(Counter(), QString::fromUtf8("Zmienione względem urządzenia: 4"));
    EXPECT_TRUE(Form().LTimeHole->font().bold());
    EXPECT_EQ(Form().ETimeHole->accessibleDescription(), "zmieniono");
    EXPECT_TRUE(Form().CBTime->font().bold());
    EXPECT_EQ(Form().CBTime->accessibleDescription(), "zmieniono");
    EXPECT_FALSE(Form().CBDate->font().bold());
    EXPECT_TRUE(Form().CBDate->accessibleDescription().isEmpty());
    // One changed field marks both the label of its row and its own label. The minutes of the same
    // row and the other rows stay plain.
    EXPECT_TRUE(Region().LRowN->font().bold());
    EXPECT_TRUE(Region().LDegreeN->font().bold());
    EXPECT_FALSE(Region().LMinutesN->font().bold());
    EXPECT_EQ(Region().EDegreeN->accessibleDescription(), "zmieniono");
    EXPECT_TRUE(Region().EMinutesN->accessibleDescription().isEmpty());
    EXPECT_FALSE(Region().LRowW->font().bold());
    // The list keeps saying which row it belongs to.
    EXPECT_EQ(Region().CBDirectionS->accessibleDescription(),
              QString::fromUtf8("S: półkula, zmieniono"));

    // Typed back as the device has it: no longer changed.
    Region().EDegreeN->setText("54");
    Form().CBTime->setChecked(true);
    // ETimeHole and CBDirectionS still differ, so 2 of the 4 remain. Row N loses its mark because
    // the degrees were its only change.
    EXPECT_EQ(Counter(), QString::fromUtf8("Zmienione względem urządzenia: 2"));
    EXPECT_FALSE(Region().LRowN->font().bold());
    EXPECT_FALSE(Form().CBTime->font().bold());
    EXPECT_TRUE(Form().CBTime->accessibleDescription().isEmpty());
}

TEST_F(ChangesTest, NumberSlotsCountByWhatTheWriteWouldSendAndAWriteClearsTheMarks) {
    ConnectAndRead();
    // The device holds one number and two empty slots: deleting the number moves the empty ones
    // up, and the slot no longer listed goes out empty as it is.
    SelectNumber(0);
    Form().SBDeleteNumber->click();
    // Slot 0 held the number and is now empty, while slots 1 and 2 were empty and stay so. One
    // slot differs, although the list has moved up.
    EXPECT_EQ(Counter(), QString::fromUtf8("Zmienione względem urządzenia: 1"));
    EXPECT_TRUE(Form().LNumbers->font().bold());
    // A tree item is no widget and has no accessible description of its own to ask for, so its
    // mark is read from the item's data.
    EXPECT_EQ(Numbers()->topLevelItem(0)->data(0, Qt::AccessibleDescriptionRole).toString(),
              "zmieniono");
    EXPECT_TRUE(Numbers()->topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(Numbers()->topLevelItem(1)->font(0).bold());

    // The tick alone makes the second slot differ; its number is still the empty one that the
    // device has.
    Numbers()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Counter(), QString::fromUtf8("Zmienione względem urządzenia: 2"));

    // The device takes everything: what it holds is what the pages show.
    Form().BBSave->click();
    // The test asks for no new read: the accepted write is enough to clear the count and the
    // marks.
    EXPECT_TRUE(Counter().isEmpty());
    EXPECT_FALSE(Form().LNumbers->font().bold());
    EXPECT_FALSE(Numbers()->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(Form().LVNumbers->accessibleDescription().isEmpty());
}

TEST_F(ChangesTest, AWriteTheDeviceRefusesKeepsTheMarkAndTheQuestionNamesItsGroup) {
    ConnectAndRead();
    Form().ETimeHole->setText("600");
    Region().ESecondsE->setText("1,500");
    // Only this command is refused. The change to row E goes through and loses its mark, so the
    // count falls from 2 to 1 and ETimeHole stays marked.
    Sim().SetFault("STBN", sim::Fault::Refuse);
    // Announced before the click, because the boxes come up while the click is being handled.
    boxes.Expect(); // the refusal notes
    Form().BBSave->click();
    EXPECT_EQ(Counter(), QString::fromUtf8("Zmienione względem urządzenia: 1"));
    EXPECT_TRUE(Form().LTimeHole->font().bold());
    EXPECT_FALSE(Region().LRowE->font().bold());

    boxes.Expect(AnswerNo, [](const RecordedBox& box) {
        // Only the end of the question is compared, which leaves its other wording free. The
        // region is not named, since the device took that change.
        const std::string last = "\nZmieniono: czas.";
        // Checked before the subtraction below: with a shorter text the unsigned start position
        // would wrap around and substr would throw.
        ASSERT_GT(box.text.size(), last.size());
        EXPECT_EQ(box.text.substr(box.text.size() - last.size()), last) << box.text;
    });
    Form().MMMainDisconnect->trigger();
    EXPECT_TRUE(Manager().IsConnected());
}

// One change to a valid record and the exact line expected for it, empty when there is nothing to
// name. A plain function pointer is enough because the lambdas capture nothing.
struct GroupCase {
    const char* name;
    void (*change)(CDeviceConf& conf);
    const char* line;
};

// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.name;
}

// The line comes from two records alone, so these cases need no window and no simulated locator.
class ChangedGroupsTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ChangedGroupsTest, NamesEachGroupThatDiffersInOrder) {
    // Each call of ValidConf gives a record with the same values, so the case's change is the only
    // difference between the two.
    CDeviceConf edit = ValidConf();
    GetParam().change(edit);
    EXPECT_EQ(ChangedGroupsLine(ValidConf(), edit).toStdString(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ChangedGroupsTest,
    ::testing::Values(
        GroupCase{"Nothing", [](CDeviceConf&) {}, ""},
        // Compared by no question: the serial parameters and the password.
        GroupCase{"SerialAndPassword",
                  [](CDeviceConf& c) {
                      // All three values differ from the valid record's 19200, 1 and "nowe", and
                      // the line still stays empty.
                      c.baudRate = 9600;
                      c.parity = 0;
                      c.password = "inne";
                  },
                  ""},
        GroupCase{"Number", [](CDeviceConf& c) { c.numbers[1] = "48700800900"; },
                  "Zmieniono: numery."},
        GroupCase{"FlagOnly", [](CDeviceConf& c) { c.numberFlags[1] = 1; }, "Zmieniono: numery."},
        GroupCase{"ShownBit", [](CDeviceConf& c) { c.notifyMask ^= 0x100; },
                  "Zmieniono: powiadomienia."},
        GroupCase{"HiddenBit", [](CDeviceConf& c) { c.notifyMask |= 0x1000; },
                  "Zmieniono: ukryte bity powiadomień."},
        GroupCase{"Time", [](CDeviceConf& c) { c.timeHole = 30; }, "Zmieniono: czas."},
        GroupCase{"CornerSeconds", [](CDeviceConf& c) { c.boundaries[3]->seconds += 0.0000001; },
                  "Zmieniono: region."},
        GroupCase{"Hemisphere", [](CDeviceConf& c) { c.boundaries[0]->direction = 'S'; },
                  "Zmieniono: region."},
        GroupCase{"TwoGroups",
                  [](CDeviceConf& c) {
                      c.timeHole = 30;
                      // Changed after the time but named before it: the order of the groups is
                      // fixed, not that of the edits.
                      c.numbers[0] = CDeviceConf::EmptyNumber;
                  },
                  "Zmieniono: numery i czas."},
        GroupCase{"Every",
                  [](CDeviceConf& c) {
                      c.numberFlags[0] = 0;
                      // Four edits give five groups, because this one counts twice. Against 0x105
                      // it clears the shown bit 0x100 and sets the hidden bit 0x1000.
                      c.notifyMask = 0xF000;
                      c.timeHole = 30;
                      c.boundaries[1]->degrees = 0;
                  },
                  "Zmieniono: numery, powiadomienia, czas, region i ukryte bity powiadomień."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
