// The settings pages: the transfer to and from the edited record, the number list's rules, the
// conversion message with either separator, and the sentence naming the rule the pages broke.
#include "MainWindowFixture.h"

#include "ValidConf.h"
#include "device/ConfChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <functional>

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxOk;

namespace {
// Drives the main window's settings pages and compares them with the record the manager holds.
// ConfToForm fills the widgets from the record, and FormToConf or the write command takes them
// back after the conversion and the rules have passed. PagesTest starts from a valid record that
// is already shown, without a connection; the tests built straight on MainWindowTest read a
// simulated device and look at the command lines a write sends. A message box or a number dialog
// answer has to be announced before the click that raises it. The decimal separator is shared by
// the whole platform layer, so the pages are filled again after it changes.
std::string ConversionText(char separator) {
    return std::string("Jedna z wartości liczbowych nie jest poprawną liczbą.\nPoprawna wartość "
                       "powinna zawierać cyfry oraz ewentualnie znak '") +
           separator + "' do oddzielenia części ułamkowej.";
}

// Counts how often a widget is shown.
class ShowCounter : public QObject {
public:
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Hide, paint and focus events pass uncounted, so the number is that of openings and not
        // of events.
        if (event->type() == QEvent::Show)
            ++shown;
        // False lets the event go on to the widget, so the dialog behaves as it does without the
        // counter.
        return false;
    }
};
} // namespace

// Each test begins with ValidConf both in the manager and on the pages, so it edits only the field
// it is about and any refusal comes from that edit.
class PagesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A fatal failure here ends SetUp and the test body is skipped, so no test runs on pages
        // that were filled from some other record.
        ASSERT_TRUE(Manager().SetConf(ValidConf()));
        window->ConfToForm();
    }

    // The write command as the user gives it; not connected, so a write task that started by
    // mistake would show the worker's failure box, which nobody expects.
    void WriteExpectingBox(const std::string& text) {
        ExpectErrorBox(text);
        // The handler is called directly because QAction::trigger() does nothing while an action
        // is disabled, and these tests have no connection.
        window->MMMainWriteClick();
        // Exactly one box: the expected one did appear, and the write stopped there without
        // raising a second.
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
};

// Covers the way from the record to the widgets only; the way back is the round trip test's part.
TEST_F(PagesTest, RecordIsShownOnThePages) {
    EXPECT_EQ(Region().EDegreeS->text(), "11");
    EXPECT_EQ(Region().EMinutesS->text(), "21");
    // Seconds are shown with three decimals even when they are whole, and with the current
    // separator, a comma here.
    EXPECT_EQ(Region().ESecondsS->text(), "31,000");
    EXPECT_EQ(Region().CBDirectionS->currentText(), QString::fromUtf8("Południe"));
    EXPECT_EQ(Region().CBDirectionN->currentText(), QString::fromUtf8("Północ"));
    EXPECT_EQ(Region().CBDirectionW->currentText(), QString::fromUtf8("Zachód"));
    EXPECT_EQ(Region().CBDirectionE->currentText(), QString::fromUtf8("Wschód"));
    EXPECT_EQ(Form().ETimeHole->text(), "600");
    // The middle row carries the empty caption instead of being left out, so a row's index is also
    // the number's slot in the record.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"48111222333", empty11, "48999888777"}));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(Numbers()->topLevelItem(slot)->checkState(0) == Qt::Checked,
                  ValidConf().numberFlags[slot] != 0)
            << "slot " << slot;
    // The record's mask is 0x105: bits 0, 2 and 8.
    const std::vector<std::pair<QCheckBox*, bool>> mask = {
        {Form().CBTime, true},          {Form().CBDate, false},
        {Form().CBLongitude, true},     {Form().CBLatitude, false},
        {Form().CBKmPerHour, false},    {Form().CBKnots, false},
        {Form().CBOutOfRegion, false},  {Form().CBIntoLocalConf, false},
        {Form().CBOutOfLocalConf, true}};
    // The table lists the boxes in bit order, so 0x105 = 256 + 4 + 1 ticks the first, third and
    // ninth of them.
    for (const auto& [box, ticked] : mask)
        EXPECT_EQ(box->isChecked(), ticked) << box->objectName().toStdString();

    // The separator takes effect when a page is filled, so the text changes only with the
    // ConfToForm call below.
    platform::SetDecimalSeparator('.');
    CDeviceConf conf = ValidConf();
    conf.boundaries[0]->seconds = 20.736;
    ASSERT_TRUE(Manager().SetConf(conf));
    window->ConfToForm();
    EXPECT_EQ(Region().ESecondsN->text(), "20.736");
}

// The direction is stored from the chosen list item and not from the row it stands in, which is
// why the west and east rows are swapped here.
TEST_F(PagesTest, PagesRoundTripIntoTheRecordAndTheWestRowKeepsItsListOrder) {
    // Item 0 is "Wschód" and item 1 "Zachód" in both rows, so the west row gets E and the east row
    // W. Code that took item 0 of the west row for W would fail below.
    Region().CBDirectionW->setCurrentIndex(0);
    Region().CBDirectionE->setCurrentIndex(1);
    Region().ESecondsE->setText("12,5");
    // A leading plus sign is accepted in a whole number field and the value is 7.
    Region().EDegreeW->setText("+7");
    QString ignored;
    ASSERT_TRUE(window->FormToConf(ignored));
    // On success the error text is left empty, so a caller can show it only when FormToConf
    // returns false.
    EXPECT_TRUE(ignored.isEmpty());
    const CDeviceConf& edited = Manager().EditConf();
    EXPECT_EQ(edited.boundaries[2]->direction, 'E') << "\"Wschód\" is the first item in every row";
    EXPECT_EQ(edited.boundaries[2]->degrees, 7);
    EXPECT_EQ(edited.boundaries[3]->direction, 'W');
    EXPECT_DOUBLE_EQ(edited.boundaries[3]->seconds, 12.5);
    // The north and south rows were not touched and have to come back as they were shown,
    // direction and seconds included.
    EXPECT_EQ(edited.boundaries[0]->direction, 'N');
    EXPECT_EQ(edited.boundaries[1]->direction, 'S');
    EXPECT_DOUBLE_EQ(edited.boundaries[1]->seconds, 31.0);
    // The list shows the empty slot under a caption of its own; the way back has to turn that into
    // the same record value, or every write would count as a change.
    EXPECT_EQ(edited.numbers, ValidConf().numbers);
    EXPECT_EQ(edited.numberFlags, ValidConf().numberFlags);
    EXPECT_EQ(edited.notifyMask, 0x105);
    EXPECT_EQ(edited.timeHole, 600);
    // None of the edits above concerns the password, so taking the pages must leave the record's
    // one alone.
    EXPECT_EQ(edited.password, ValidConf().password);
}

// One text typed into one field under one separator. `field` is the line edit's object name, which
// the test looks up with findChild, so it has to match the form exactly. A case that converts must
// be about the north seconds and give 12.5, because the test checks just that value.
struct ConversionCase {
    const char* name;
    char separator;
    const char* field;
    const char* text;
    bool converts;
};

// GoogleTest finds this by argument type and prints the case's name in its messages; without it
// the struct would appear as raw bytes. It has to stay in the namespace of the type.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.name;
}

class PageConversion : public PagesTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(PageConversion, NumbersFollowTheLocaleSeparator) {
    const ConversionCase& c = GetParam();
    platform::SetDecimalSeparator(c.separator);
    // Fills every field again with the new separator. SetUp wrote the seconds with a comma, so
    // under a point "31,000" in the south row would fail first and hide the field under test.
    window->ConfToForm();
    window->findChild<QLineEdit*>(c.field)->setText(QString::fromUtf8(c.text));
    // Taken after the typing, because typing alone does not reach the record; a later difference
    // can only come from the write.
    const CDeviceConf before = Manager().EditConf();
    if (c.converts) {
        QString errorText;
        EXPECT_TRUE(window->FormToConf(errorText));
        EXPECT_DOUBLE_EQ(Manager().EditConf().boundaries[0]->seconds, 12.5);
        return;
    }
    WriteExpectingBox(ConversionText(c.separator));
    // A failed conversion must not leave a half-taken record: the fields that did convert are not
    // stored either.
    EXPECT_FALSE(IsModified(before, Manager().EditConf()));
}

// The other locale's separator is refused, not dropped (12.5 read as 125) and not taken as the end
// of the number (12). The remaining cases are letters, a fraction where a whole number belongs, a
// blank field, a space between digits and a stray letter after a digit. The lambda makes `name`
// part of the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, PageConversion,
    ::testing::Values(
        ConversionCase{"PointWhereCommaIsTheSeparator", ',', "ESecondsN", "12.5", false},
        ConversionCase{"CommaAsSeparator", ',', "ESecondsN", "12,5", true},
        ConversionCase{"CommaWherePointIsTheSeparator", '.', "ESecondsN", "12,5", false},
        ConversionCase{"PointAsSeparator", '.', "ESecondsN", "12.5", true},
        ConversionCase{"LettersInDegrees", ',', "EDegreeN", "abc", false},
        ConversionCase{"FractionInMinutes", ',', "EMinutesE", "1,5", false},
        ConversionCase{"EmptyTime", '.', "ETimeHole", "", false},
        ConversionCase{"SpaceInTime", ',', "ETimeHole", "3 00", false},
        ConversionCase{"PolishLetterInSeconds", ',', "ESecondsW", "1ą", false}),
    [](const auto& info) { return std::string(info.param.name); });

// `edit` gets both forms, since the corners are on the region page while the time and the numbers
// are on the main form. It may change several fields, either to reach one limit or to break two
// rules at once.
struct RefusalCase {
    const char* name;
    std::function<void(Ui::FMain&, Ui::RegionPage&)> edit;
    const char* sentence;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class PageRefusal : public PagesTest, public ::testing::WithParamInterface<RefusalCase> {};

// When several rules are broken the box names one, and the order of the checks decides which. All
// texts used here convert to numbers, so the rules are reached and not the conversion message.
TEST_P(PageRefusal, NamesTheFirstRuleThePagesBreak) {
    GetParam().edit(Form(), Region());
    const CDeviceConf before = Manager().EditConf();
    WriteExpectingBox(GetParam().sentence);
    EXPECT_FALSE(IsModified(before, Manager().EditConf())) << "a refused record is not taken";
}

// The values sit right at the limits. 91 and 60 are the first whole values refused, seconds being
// allowed only below 60; 29 and 604801 are one off the range 30 to 604800, whose upper end is
// seven days of 86400 seconds. North and south stop at 90 degrees, west and east at 180.
INSTANTIATE_TEST_SUITE_P(
    Rules, PageRefusal,
    ::testing::Values(
        RefusalCase{"NorthDegrees",
                    [](Ui::FMain&, Ui::RegionPage& r) { r.EDegreeN->setText("91"); },
                    "Współrzędna w wierszu „N:” jest poza zakresem: stopnie od 0 do 90 (przy 90 "
                    "minuty i sekundy równe 0), minuty od 0 do 59, sekundy od 0 do mniej niż 60."},
        RefusalCase{"SouthSeconds",
                    [](Ui::FMain&, Ui::RegionPage& r) { r.ESecondsS->setText("60"); },
                    "Współrzędna w wierszu „S:” jest poza zakresem: stopnie od 0 do 90 (przy 90 "
                    "minuty i sekundy równe 0), minuty od 0 do 59, sekundy od 0 do mniej niż 60."},
        RefusalCase{"WestMinutes",
                    [](Ui::FMain&, Ui::RegionPage& r) { r.EMinutesW->setText("60"); },
                    "Współrzędna w wierszu „W:” jest poza zakresem: stopnie od 0 do 180 (przy 180 "
                    "minuty i sekundy równe 0), minuty od 0 do 59, sekundy od 0 do mniej niż 60."},
        RefusalCase{"EastAboveTheLimit",
                    [](Ui::FMain&, Ui::RegionPage& r) {
                        // Each part is within its own range, but 180° 0' 0.001" lies past the
                        // limit. The minutes are set to 0 so that the seconds alone break the
                        // rule.
                        r.EDegreeE->setText("180");
                        r.EMinutesE->setText("0");
                        r.ESecondsE->setText("0,001");
                    },
                    "Współrzędna w wierszu „E:” jest poza zakresem: stopnie od 0 do 180 (przy 180 "
                    "minuty i sekundy równe 0), minuty od 0 do 59, sekundy od 0 do mniej niż 60."},
        RefusalCase{"NegativeDegreesBeforeTime",
                    [](Ui::FMain& f, Ui::RegionPage& r) {
                        // Two rules are broken, and the expected sentence is about the corner:
                        // corners are checked before the time.
                        r.EDegreeS->setText("-1");
                        f.ETimeHole->setText("29");
                    },
                    "Współrzędna w wierszu „S:” jest poza zakresem: stopnie od 0 do 90 (przy 90 "
                    "minuty i sekundy równe 0), minuty od 0 do 59, sekundy od 0 do mniej niż 60."},
        RefusalCase{"TimeBelowRange",
                    [](Ui::FMain& f, Ui::RegionPage&) { f.ETimeHole->setText("29"); },
                    "Czas między powiadomieniami musi wynosić od 30 do 604800 sekund."},
        RefusalCase{"TimeAboveRange",
                    [](Ui::FMain& f, Ui::RegionPage&) { f.ETimeHole->setText("604801"); },
                    "Czas między powiadomieniami musi wynosić od 30 do 604800 sekund."},
        RefusalCase{"NumberAtSecondPosition",
                    [](Ui::FMain& f, Ui::RegionPage&) {
                        // Ten digits with the right prefix, so only the length is wrong. Item 1 of
                        // the list is position 2 in the message, which counts from one.
                        f.LVNumbers->topLevelItem(1)->setText(0, "4860010020");
                    },
                    "Numer na pozycji 2 listy numerów autoryzowanych musi mieć 11 cyfr i zaczynać "
                    "się od 48."},
        RefusalCase{"NumberWithoutPrefix",
                    [](Ui::FMain& f, Ui::RegionPage&) {
                        // Eleven digits, so the length passes and only the 49 at the start is
                        // refused.
                        f.LVNumbers->topLevelItem(0)->setText(0, "49600100200");
                    },
                    "Numer na pozycji 1 listy numerów autoryzowanych musi mieć 11 cyfr i zaczynać "
                    "się od 48."}),
    [](const auto& info) { return std::string(info.param.name); });

// `stopBits` and `baudRate` count only when `read` is set; otherwise no device is read and the
// zeros are unused.
struct TransmissionCase {
    const char* name;
    bool read; // connect and read the device first
    int stopBits, baudRate;
    const char* sentence;
};

void PrintTo(const TransmissionCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const unknownTransmission =
    "Parametry transmisji urządzenia są jeszcze nieznane: najpierw odczytaj ustawienia z "
    "urządzenia.";
const char* const wrongTransmission =
    "Parametry transmisji urządzenia są niepoprawne: bity stopu muszą wynosić 1 lub 2, a "
    "prędkość 2400, 4800, 9600, 14400, 19200, 28800 lub 38400 (polecenie „Ustaw parametry "
    "transmisji dla urządzenia”).";

// Built on MainWindowTest and not on PagesTest, whose SetUp would put a record into the manager;
// the first case needs the state before any read.
class TransmissionRefusal : public MainWindowTest,
                            public ::testing::WithParamInterface<TransmissionCase> {};

// The pages' own values are all valid here; only the device's serial parameters are not.
TEST_P(TransmissionRefusal, SaysWhetherTheParametersAreUnknownOrWrong) {
    const TransmissionCase& c = GetParam();
    if (c.read) {
        sim::DeviceSettings settings;
        settings.stopBits = c.stopBits;
        settings.baudRate = c.baudRate;
        // The simulated device must have its settings before the connection, since the read that
        // follows takes them over.
        StartDevice(settings);
        ConnectAndRead();
        // The read accepts the odd value and stores it; it is the write that refuses. If the read
        // changed it, the box would be tested for another reason.
        ASSERT_EQ(Manager().EditConf().stopBits, c.stopBits);
    }
    const int32_t timeHole = Manager().EditConf().timeHole;
    ExpectErrorBox(c.sentence);
    window->MMMainWriteClick();
    EXPECT_EQ(Manager().EditConf().timeHole, timeHole) << "a refused record is not taken";
    // Sent() leaves out the lines of the read itself, so empty means that the write did not get as
    // far as its first command.
    EXPECT_TRUE(Sent().empty());
}

// Each wrong case has one fault: three stop bits with a listed speed, then an allowed stop bit
// with 57600, which is above the highest listed speed of 38400.
INSTANTIATE_TEST_SUITE_P(
    Device, TransmissionRefusal,
    ::testing::Values(TransmissionCase{"BeforeAnyRead", false, 0, 0, unknownTransmission},
                      TransmissionCase{"ThreeStopBits", true, 3, 9600, wrongTransmission},
                      TransmissionCase{"BaudRateOffTheList", true, 1, 57600, wrongTransmission}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, LoginPasswordTooLongForTheDeviceIsNamed) {
    // Sixteen characters, one more than the limit the message names.
    const std::string longPassword = "0123456789abcdef";
    UsePassword(longPassword);
    ConnectAndRead();
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Hasło urządzenia jest dłuższe niż 15 znaków: ustaw krótsze hasło.");
    });
    Form().MMMainWrite->trigger();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PagesTest, NumberListHoldsAtMostThreeEntries) {
    // Qt removes an event filter when the filter object is destroyed, so this local may go before
    // the dialog it watches.
    ShowCounter counter;
    addNumber->installEventFilter(&counter);
    // The empty slot counts as an entry: the list is full although only two of its rows hold a
    // number.
    ASSERT_EQ(Numbers()->topLevelItemCount(), 3);
    ExpectErrorBox("Możesz posiadać do 3 numerów autoryzowanych.");
    Form().SBAddNumber->click();
    EXPECT_EQ(counter.shown, 0) << "the number dialog is not shown";
    EXPECT_EQ(Numbers()->topLevelItemCount(), 3);

    Numbers()->clearSelection();
    Form().SBDeleteNumber->click();
    EXPECT_EQ(Numbers()->topLevelItemCount(), 3) << "nothing selected, nothing deleted";

    // Removing row 0 moves the others up, and the empty row stays a row of its own.
    SelectNumber(0);
    Form().SBDeleteNumber->click();
    EXPECT_EQ(Captions(), (std::vector<std::string>{empty11, "48999888777"}));

    // The answer is prepared before the click that opens the dialog; false closes it without OK.
    AnswerNumberDialog("48111222333", false);
    Form().SBAddNumber->click();
    EXPECT_EQ(counter.shown, 1);
    EXPECT_EQ(Numbers()->topLevelItemCount(), 2) << "closed without OK adds nothing";

    AnswerNumberDialog("48111222333", true);
    Form().SBAddNumber->click();
    // The new number goes to the end. It does not fill the empty row at the top.
    EXPECT_EQ(Captions(), (std::vector<std::string>{empty11, "48999888777", "48111222333"}));
    EXPECT_EQ(Numbers()->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // Still the one box from the full list: deleting without a selection, cancelling and adding
    // are all silent.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(MainWindowTest, NumberListIsEmptyBeforeTheFirstReadAndTakesEntries) {
    EXPECT_EQ(Numbers()->topLevelItemCount(), 0);
    AnswerNumberDialog("48500600700", true);
    Form().SBAddNumber->click();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"48500600700"}));
    const QTreeWidgetItem* item = Numbers()->topLevelItem(0);
    // The caption cannot be edited in place, only the tick can be changed by the user, so a number
    // enters through the dialog.
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(item->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(MainWindowTest, DeletingTheFirstNumberMovesTheOthersUpAndKeepsTheLastFlag) {
    sim::DeviceSettings settings;
    settings.numbers = {"48600100200", "48600100201", "48600100202"};
    // One character per slot, slot 0 first. After the deletion the rows carry 0 and 1, and slot 2,
    // which has no row any more, keeps its 1 from the record: 0, 1, 1.
    settings.flags = "001";
    StartDevice(settings);
    ConnectAndRead();
    ASSERT_EQ(Numbers()->topLevelItemCount(), 3);
    SelectNumber(0);
    Form().SBDeleteNumber->click();
    Form().MMMainWrite->trigger();
    const std::vector<std::string> sent = Sent();
    // A full write is twelve lines: flags, four corners, mask, three numbers, time, serial
    // parameters and password. The numbers are therefore at 6 to 8. The assertion also guards the
    // indexing below.
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[0], "SANM 011\r\n") << "slot 2 keeps the flag the record held for it";
    EXPECT_EQ(sent[6], "SNUM 0 48600100201\r\n");
    EXPECT_EQ(sent[7], "SNUM 1 48600100202\r\n");
    // The freed slot is written out as empty; left unsent, the device would still hold 48600100202
    // there as well as in slot 1.
    EXPECT_EQ(sent[8], "SNUM 2 " + empty11 + "\r\n");
    EXPECT_EQ(Sim().Current().numbers[2], "");
}

TEST_F(MainWindowTest, EmptyListWritesThreeEmptySlots) {
    ConnectAndRead();
    for (int i = 0; i < 3; ++i) {
        // Row 0 every time, because the remaining rows move up after each deletion.
        SelectNumber(0);
        Form().SBDeleteNumber->click();
    }
    ASSERT_EQ(Numbers()->topLevelItemCount(), 0);
    Form().MMMainWrite->trigger();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 12u);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(sent[6 + slot], "SNUM " + std::to_string(slot) + " " + empty11 + "\r\n");
    EXPECT_EQ(Sim().Current().numbers[0], "");
}

TEST_F(MainWindowTest, MaskBitsOfLocalModeGoBackAndBitsAboveEightAreDropped) {
    sim::DeviceSettings settings;
    // The leftmost character is bit 0, so seven zeros are followed by bits 7 to 12, which add up
    // to 0x1F80.
    settings.mask = "0000000111111"; // bits 7 to 12
    StartDevice(settings);
    ConnectAndRead();
    EXPECT_TRUE(Form().CBIntoLocalConf->isChecked());
    EXPECT_TRUE(Form().CBOutOfLocalConf->isChecked());
    // The user cannot change this box, so the bit has to travel from the record through the widget
    // and back by itself.
    EXPECT_FALSE(Form().CBIntoLocalConf->isEnabled());
    EXPECT_FALSE(Form().CBOutOfRegion->isChecked());
    EXPECT_FALSE(Form().CBTime->isChecked());
    // The read keeps the bits that have no box; they are dropped only when the pages are taken for
    // a write.
    ASSERT_EQ(Manager().EditConf().notifyMask, 0x1F80);

    Form().CBDate->setChecked(true);
    Form().MMMainWrite->trigger();
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 12u);
    // Nine characters, bits 0 to 8: the newly ticked date is bit 1, and bits 7 and 8 come back
    // from the boxes. That is 2 + 128 + 256 = 0x182, which the record holds after the write.
    EXPECT_EQ(sent[5], "SNMK 010000011\r\n");
    EXPECT_EQ(Manager().EditConf().notifyMask, 0x182);
}
