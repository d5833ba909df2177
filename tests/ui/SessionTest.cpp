// The main window's flows end to end: connect, read, write, save, disconnect and exit, against
// the simulated locator through the real serial code.
#include "MainWindowFixture.h"
#include "WireLines.h"

#include "link/PortMap.h"
#include "platform/Cp1250.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <filesystem>
#include <functional>

using platform::AnswerNo;
using platform::AnswerOk;
using platform::AnswerYes;
using platform::BoxIconError;
using platform::BoxIconQuestion;
using platform::BoxIconWarning;
using platform::BoxOk;
using platform::BoxYesNo;

namespace {
// Read when used: a namespace-scope copy could be made before the library's own is initialised.
std::string Password() {
    return CConnOptions::DefaultPassword();
}

#ifdef _WIN32
// The first COM name the system does not list.
std::string UnregisteredPort() {
    // Tries the names in ascending order and stops at the first one that does not resolve.
    for (int n = 1; n <= 20; ++n) {
        const std::string name = "COM" + std::to_string(n);
        if (!PortMap::Instance().Resolve(name))
            return name;
    }
    // Ends the calling test with a failure instead of letting it run against a port that may
    // exist.
    throw std::runtime_error("every COM name from COM1 to COM20 is registered");
}
#endif

// Takes the first list by value, so it can be extended and returned without changing the caller's.
std::vector<std::string> Concat(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Compared as a whole with the box text, so the spaces and tabs between the two sentences count as
// well.
const std::string disconnectQuestion = "Konfiguracja urządzenia została zmieniona w programie.\n"
                                       "        \t\t\t\t\t\t\t\t"
                                       "Czy na pewno chcesz się rozłączyć i porzucić wprowadzone "
                                       "zmiany?";
} // namespace

TEST_F(MainWindowTest, WholeSessionReadsEditsWritesSavesAndDisconnects) {
    Form().MMMainConnect->trigger();
    EXPECT_EQ(Sent(), Concat(CommandLines({"PASS " + Password()}), CommandLines(readCommands)));
    ASSERT_TRUE(Manager().IsConnected());

    EXPECT_EQ(Captions(), (std::vector<std::string>{"48600100200", empty11, empty11}));
    EXPECT_EQ(Numbers()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Numbers()->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Region().EDegreeN->text(), "54");
    EXPECT_EQ(Region().EMinutesN->text(), "0");
    EXPECT_EQ(Region().ESecondsN->text(), "0,000");
    EXPECT_EQ(Region().EDegreeW->text(), "14");
    EXPECT_EQ(Region().CBDirectionW->currentText(), QString::fromUtf8("Wschód"));
    // The device's south corner holds 'N', so the south row shows the first item.
    EXPECT_EQ(Region().CBDirectionS->currentIndex(), 0);
    EXPECT_EQ(Form().ETimeHole->text(), "300");
    EXPECT_TRUE(Form().CBTime->isChecked());
    EXPECT_TRUE(Form().CBOutOfLocalConf->isChecked());

    Region().EDegreeN->setText("55");
    Region().EMinutesN->setText("30");
    Region().ESecondsN->setText("20,736");
    Region().CBDirectionS->setCurrentIndex(1);
    Form().ETimeHole->setText("600");
    Form().CBTime->setChecked(false);
    SelectNumber(2);
    Form().SBDeleteNumber->click();
    AnswerNumberDialog("48500600700", true);
    Form().SBAddNumber->click();
    ASSERT_EQ(Captions(), (std::vector<std::string>{"48600100200", empty11, "48500600700"}));
    Numbers()->topLevelItem(2)->setCheckState(0, Qt::Checked);

    Sim().ClearReceived();
    Form().BBSave->click();
    EXPECT_EQ(Sent(), CommandLines({"SANM 101", "SBND 0 N5530.3456", "SBND 1 S4900.0000",
                                    "SBND 2 E01400.0000", "SBND 3 E02400.0000", "SNMK 011111111",
                                    "SNUM 0 48600100200", "SNUM 1 " + empty11, "SNUM 2 48500600700",
                                    "STBN 600", "STPM 1 0 9600", "SPAS " + Password()}));
    const sim::DeviceSettings written = Sim().Current();
    EXPECT_EQ(written.flags, "101");
    EXPECT_EQ(written.corners[0], "N5530.3456");
    EXPECT_EQ(written.corners[1], "S4900.0000");
    EXPECT_EQ(written.mask, "011111111");
    EXPECT_EQ(written.numbers[2], "48500600700");
    EXPECT_EQ(written.timeHole, 600);
    EXPECT_NE(Sim().Permanent(), written);

    Sim().ClearReceived();
    Form().MMMainSave->trigger();
    EXPECT_EQ(Sent(), CommandLines({"SAVE"}));
    EXPECT_EQ(Sim().Permanent(), written);

    Sim().ClearReceived();
    Form().MMMainDisconnect->trigger();
    EXPECT_EQ(Sent(), CommandLines({"EXIT"}));
    ExpectDisconnected(*window);
    // The pages keep what they show after a disconnect.
    EXPECT_EQ(Form().ETimeHole->text(), "600");
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The page shows both directions: each command, its reply and an empty line. The password is
// replaced by asterisks, so it cannot be read off the log.
TEST_F(MainWindowTest, LogPageShowsEveryLineWithAnEmptyLineAfterEachReply) {
    Form().MMMainConnect->trigger();
    QString expected = "PASS *****\n10 \n\nGANM\n10 100\n\n";
    const QStringList corners = {"N5400.0000", "N4900.0000", "E01400.0000", "E02400.0000"};
    for (int i = 0; i < corners.size(); ++i)
        expected += QString("GBND %1\n10 %2\n\n").arg(i).arg(corners[i]);
    // The last reply has one line break fewer, because the text ends with its empty line and
    // nothing follows it yet.
    expected += "GNMK\n10 111111111\n\nGNUM 0\n10 48600100200\n\nGNUM 1\n10 \n\nGNUM 2\n10 \n\n"
                "GTBN\n10 300\n\nGTPM\n10 1 0 9600\n";
    EXPECT_EQ(Log().Memo1->toPlainText(), expected);

    // Windows-1250 bytes reach the page as the letters they stand for; a line that came
    // without CR LF (a reply cut short by the timeout) stands alone.
    window->AppendLine(platform::Utf8ToCp1250("Zażółć gęślą"));
    window->AppendLine("10 4");
    Form().MMMainRead->trigger();
    const QStringList lines = Log().Memo1->toPlainText().split('\n');
    // The expected text has 35 line breaks and thus 36 lines, 0 to 35. The two appended lines take
    // 36 and 37, so the next read starts at 38.
    const qsizetype readStart = expected.count('\n') + 1 + 2;
    // Guards the indexing below, which would be out of range if the read had logged nothing.
    ASSERT_GT(lines.size(), readStart);
    EXPECT_EQ(lines[readStart - 2], QString::fromUtf8("Zażółć gęślą"));
    EXPECT_EQ(lines[readStart - 1], "10 4");
    EXPECT_EQ(lines[readStart], "GANM");
    EXPECT_TRUE(Log().Memo1->isReadOnly());
}

// A write that does not finish cleanly, either because the device refuses one command or because
// it stops answering.
struct UnfinishedWrite {
    const char* name;
    std::string command;
    sim::Fault fault;
    std::string workerText; // what the worker's box begins with
    // Only the icon: a warning for a refusal, an error for a broken exchange. The test adds the OK
    // button flag itself.
    unsigned workerFlags;
};

void PrintTo(const UnfinishedWrite& c, std::ostream* out) {
    *out << c.name;
}

class DisconnectAfterWrite : public MainWindowTest,
                             public ::testing::WithParamInterface<UnfinishedWrite> {};

TEST_P(DisconnectAfterWrite, AsksAndNoKeepsTheLinkWhileYesLogsOut) {
    ConnectAndRead();
    Form().ETimeHole->setText("600");
    Sim().SetFault(GetParam().command, GetParam().fault);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text.rfind(GetParam().workerText, 0), 0u) << box.text;
        EXPECT_EQ(box.flags, BoxOk | GetParam().workerFlags);
    });
    Form().MMMainWrite->trigger();
    ASSERT_TRUE(Manager().IsModified());

    Sim().ClearReceived();
    boxes.Expect(AnswerNo, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, disconnectQuestion + "\nZmieniono: czas.");
        EXPECT_EQ(box.title, mainTitle);
        EXPECT_EQ(box.flags, BoxYesNo | BoxIconQuestion);
    });
    Form().MMMainDisconnect->trigger();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_TRUE(Form().MMMainDisconnect->isEnabled());
    EXPECT_TRUE(Form().BBSave->isEnabled());

    boxes.Expect(AnswerYes);
    Form().MMMainDisconnect->trigger();
    EXPECT_EQ(Sent(), CommandLines({"EXIT"}));
    ExpectDisconnected(*window);
    EXPECT_EQ(boxes.Boxes().size(), 3u);
}

// Refuse gets an answer that rejects the command, while Silent gives no answer, so the exchange
// ends with the read timeout.
INSTANTIATE_TEST_SUITE_P(
    Writes, DisconnectAfterWrite,
    ::testing::Values(UnfinishedWrite{"PartlyRefused", "STBN", sim::Fault::Refuse,
                                      "Log:\n\nNa zapis  urządzenie odpowiedziało:\n\t",
                                      BoxIconWarning},
                      UnfinishedWrite{"BrokenOff", "SNMK", sim::Fault::Silent,
                                      "Wystąpił błąd podczas wysyłania danych.", BoxIconError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, RefusedLoginShowsTheWorkersBoxThenTheWindowsAndStaysDisconnected) {
    sim::DeviceSettings settings;
    settings.password = "inne";
    StartDevice(settings);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Wystąpił błąd podczas wysyłania danych.");
        EXPECT_EQ(box.title, "Błąd danych");
    });
    boxes.Expect(AnswerOk, [this](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Nie udało się zalogować do urządzenia.");
        EXPECT_EQ(box.title, mainTitle);
        EXPECT_EQ(box.flags, BoxOk | BoxIconError);
        EXPECT_FALSE(Manager().IsConnected()) << "the link is closed before the window's box";
    });
    Form().MMMainConnect->trigger();
    EXPECT_EQ(Sent(), CommandLines({"PASS " + Password()}));
    ExpectDisconnected(*window);
    EXPECT_EQ(Numbers()->topLevelItemCount(), 0) << "no read after a refused login";
}

TEST_F(MainWindowTest, PortThatCannotBeOpenedIsNamedInTheMessage) {
#ifdef _WIN32
    // The registry is wine's: the window is pointed at a name it does not list.
    const std::string gone = UnregisteredPort();
    CConnOptions options = Manager().Options();
    options.port = gone;
    ASSERT_TRUE(Manager().SetOptions(options));
#else
    const std::string gone = Port();
    std::filesystem::remove(device->Folder() + "/" + gone);
#endif
    ExpectErrorBox("Nie udało się otworzyć portu szeregowego " + gone + ".\nUrządzenie " + gone +
                   " nie istnieje.");
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Sent().empty());
    ExpectDisconnected(*window);
    EXPECT_TRUE(Log().Memo1->toPlainText().isEmpty());
}

// Login and read are judged separately: a failed read does not undo a successful login, so the
// user can simply read again.
TEST_F(MainWindowTest, ReadThatFailsAfterLoginLeavesTheWindowConnectedWithPagesRefreshed) {
    Sim().SetFault("GBND 2", sim::Fault::Silent);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Wystąpił błąd podczas wysyłania danych.");
    });
    // The page's own initial text. It has to differ from the 0 expected later, or the refresh
    // could not be told from no refresh at all.
    ASSERT_EQ(Form().ETimeHole->text(), "300");
    Form().MMMainConnect->trigger();
    // The read stops at the command that got no reply; nothing after GBND 2 is sent.
    EXPECT_EQ(Sent(), CommandLines({"PASS " + Password(), "GANM", "GBND 0", "GBND 1", "GBND 2"}));
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_TRUE(Form().MMMainRead->isEnabled());
    // The edited record was never filled: its zero values, letters never set, and three
    // zero-length slots.
    EXPECT_EQ(Form().ETimeHole->text(), "0");
    EXPECT_EQ(Region().ESecondsN->text(), "0,000");
    // An unset letter is not 'N', so the row falls to the second item; the east row does the same
    // with "Zachód".
    EXPECT_EQ(Region().CBDirectionN->currentText(), QString::fromUtf8("Południe"));
    EXPECT_EQ(Region().CBDirectionE->currentText(), QString::fromUtf8("Zachód"));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"", "", ""}));

    // The second read meets no fault and fills the pages with the device's values.
    Form().BBLoad->click();
    EXPECT_EQ(Form().ETimeHole->text(), "300");
    EXPECT_EQ(Captions().front(), "48600100200");
}

TEST_F(MainWindowTest, ExitWhileConnectedClosesAndSendsNothing) {
    // Shown first, because a window that was hidden from the start would pass the visibility check
    // below without being closed.
    window->show();
    ConnectAndRead();
    Form().MMMainExit->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Sim().LoggedIn()) << "no logout on exit";
}

// The question depends on the record and not on the pages, so text typed but not written is
// dropped without asking.
TEST_F(MainWindowTest, DisconnectWithNothingChangedAsksNothing) {
    ConnectAndRead();
    Form().ETimeHole->setText("900"); // typed but never written: not a change of the record
    Form().MMMainDisconnect->trigger();
    EXPECT_EQ(Sent(), CommandLines({"EXIT"}));
    EXPECT_FALSE(Manager().IsConnected());
    // Unlike an exit, a disconnect logs the device out.
    EXPECT_FALSE(Sim().LoggedIn());
}
