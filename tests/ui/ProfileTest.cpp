// Settings to and from a profile file through the real window: what export saves, what import
// puts on the pages and into editConf, that nothing is sent before Write, and the bad files.
#include "ChosenFile.h"
#include "MainWindowFixture.h"
#include "WireLines.h"

#include "device/CProfileFile.h"
#include "device/ConfChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSettings>
#include <fstream>

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxIconInformation;
using platform::BoxOk;

namespace {

// Runs export and import through the window's own commands, with a chosen path in place of the
// file dialog and a simulated device behind the connection. Export takes the values from the
// pages, checks them as a write does and saves them; import checks the whole file before it fills
// the pages, and puts only the serial parameters into editConf. The device hears of imported
// values only at the next write. The text in `exported` is shared: the export test expects it byte
// for byte, and most of the bad files are made from it by changing a line.
class ProfileTest : public MainWindowTest {
protected:
    QString InFolder(const char* name) const { return files.Path(name); }
    // A path as the program's messages show it.
    static std::string Shown(const QString& path) {
        return QDir::toNativeSeparators(path).toStdString();
    }
    static std::string Contents(const QString& path) { return TestFiles::Contents(path); }

    void WriteFile(const QString& path, const std::string& bytes) const {
        // Binary mode keeps the bytes as the case gives them, with no line end conversion on
        // Windows. The temporary stream is closed at the end of the statement, so the file is
        // complete before the import opens it.
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }

    // Expects one error box of the main window whose text starts with `start`.
    void ExpectError(std::string start) {
        // `start` is captured by value because the box appears after this function has returned.
        boxes.Expect(AnswerOk, [start](const RecordedBox& box) {
            // rfind with position 0 can match only at the beginning, so this asks whether the text
            // starts with `start`. The rest of a message may vary freely.
            EXPECT_EQ(box.text.rfind(start, 0), 0u) << box.text;
            EXPECT_EQ(box.title, mainTitle);
            EXPECT_EQ(box.flags, BoxOk | BoxIconError);
        });
    }

    TestFiles files{"nuvar-profile"};
};

const std::string exported = "# Nuvar - Konfigurator, profil, wersja 1; hasło nie jest zapisywane\n"
                             "version=1\n"
                             "number1=48600100200\n"
                             "number2=48500600700\n"
                             "number3=\n"
                             "flag1=1\n"
                             "flag2=1\n"
                             "flag3=0\n"
                             "notify=111110111\n"
                             "interval=900\n"
                             "north=N5530.3456\n"
                             "south=N4900.0000\n"
                             "west=W01400.0000\n"
                             "east=E02400.0000\n"
                             "parity=2\n"
                             "stopbits=2\n"
                             "baud=19200\n";

// The program writes its files with the line ends of the platform's editors.
std::string WithPlatformLineEnds(std::string text) {
#ifdef _WIN32
    // After the insertion the line feed is at `at + 1`, so the search goes on from `at + 2`; from
    // `at + 1` it would find the same line feed for ever.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
#endif
    return text;
}

TEST_F(ProfileTest, ExportThenImportOnTheNextDeviceFillsThePagesAndSendsOnlyOnWrite) {
    ConnectAndRead();
    Numbers()->topLevelItem(1)->setText(0, "48500600700");
    Numbers()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    Form().CBKnots->setChecked(false);
    Form().ETimeHole->setText("900");
    Region().EDegreeN->setText("55");
    Region().EMinutesN->setText("30");
    // The file holds minutes with four decimals: 30' 20.736" is 30 + 20.736 / 60 = 30.3456,
    // written as N5530.3456.
    Region().ESecondsN->setText("20,736");
    // Item 1 is "Zachód", which gives the W in W01400.0000.
    Region().CBDirectionW->setCurrentIndex(1);
    // As the transmission dialog takes them.
    CDeviceConf serial = Manager().EditConf();
    serial.parity = 2;
    serial.stopBits = 2;
    serial.baudRate = 19200;
    ASSERT_TRUE(Manager().SetConf(serial));

    {
        // The name is given without a suffix, and the file is found below with .nuvar added. The
        // block ends this choice before the import makes its own.
        ChosenFile choice(InFolder("dla-floty"));
        Form().MMMainExport->trigger();
        ASSERT_EQ(choice.requests.size(), 1u);
        EXPECT_EQ(choice.requests[0].kind, FileRequest::Save);
        EXPECT_EQ(choice.requests[0].suffix, "nuvar");
    }
    // The edits above were never written to the device, so this also shows that export reads the
    // pages and not the last read record.
    EXPECT_EQ(Contents(InFolder("dla-floty.nuvar")), WithPlatformLineEnds(exported));
    EXPECT_TRUE(Sent().empty());
    // Export commits nothing: editConf still holds what the device sent.
    EXPECT_FALSE(Manager().IsModified());

    // The next device, with other settings.
    Form().MMMainDisconnect->trigger();
    // Numbers, flags, time and all four corners differ from the file's, so a field the import
    // passed over would still show this device's value.
    sim::DeviceSettings next;
    next.numbers = {"48111222333", "", "48999888777"};
    next.flags = "001";
    next.mask = "000000001";
    next.timeHole = 60;
    next.corners = {"N5000.0000", "N4000.0000", "E01000.0000", "E02000.0000"};
    StartDevice(next);
    ConnectAndRead();
    // Taken after the read of the second device, to tell the import's changes from that device's
    // own settings.
    const CDeviceConf before = Manager().EditConf();

    {
        ChosenFile choice(InFolder("dla-floty.nuvar"));
        boxes.Expect(AnswerOk, [](const RecordedBox& box) {
            EXPECT_NE(box.text.find("dla-floty.nuvar"), std::string::npos) << box.text;
            EXPECT_EQ(box.flags, BoxOk | BoxIconInformation);
        });
        Form().MMMainImport->trigger();
        EXPECT_EQ(choice.requests.at(0).kind, FileRequest::Open);
    }
    EXPECT_TRUE(Sent().empty());
    // The blank number3 becomes an empty row, so the list again has three rows that match the
    // slots.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"48600100200", "48500600700", empty11}));
    EXPECT_EQ(Numbers()->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(Numbers()->topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(Form().CBKnots->isChecked());
    EXPECT_TRUE(Form().CBTime->isChecked());
    EXPECT_EQ(Form().ETimeHole->text(), "900");
    EXPECT_EQ(Region().EDegreeN->text(), "55");
    EXPECT_EQ(Region().EMinutesN->text(), "30");
    EXPECT_EQ(Region().ESecondsN->text(), "20,736");
    EXPECT_EQ(Region().CBDirectionW->currentIndex(), 1);
    // editConf took the serial parameters and nothing else of the file.
    const CDeviceConf& edit = Manager().EditConf();
    EXPECT_EQ(edit.parity, 2);
    EXPECT_EQ(edit.stopBits, 2);
    EXPECT_EQ(edit.baudRate, 19200);
    // The pages now show 55 degrees while editConf still has this device's 50: the imported values
    // wait on the pages as if the user had typed them.
    EXPECT_FALSE(IsModified(before, edit));
    EXPECT_EQ(edit.password, before.password);

    Form().BBSave->click();
    // Everything but the password comes from the file. The flags 1, 1, 0 become SANM 110, and
    // parity, stop bits and speed go out as STPM 2 2 19200. The password sent is the one held for
    // this device, as the profile has none.
    EXPECT_EQ(Sent(), CommandLines({"SANM 110", "SBND 0 N5530.3456", "SBND 1 N4900.0000",
                                    "SBND 2 W01400.0000", "SBND 3 E02400.0000", "SNMK 111110111",
                                    "SNUM 0 48600100200", "SNUM 1 48500600700", "SNUM 2 " + empty11,
                                    "STBN 900", "STPM 2 2 19200", "SPAS " + before.password}));
}

TEST_F(ProfileTest, ExportIsRefusedAsWriteIsAndWhereTheFileCannotBeWritten) {
    ConnectAndRead();
    ChosenFile choice(InFolder("profil.nuvar"));

    Region().EDegreeN->setText("abc");
    ExpectError("Jedna z wartości liczbowych nie jest poprawną liczbą.");
    Form().MMMainExport->trigger();
    // The valid value is put back so that the next export meets only the next fault.
    Region().EDegreeN->setText("54");

    Form().ETimeHole->setText("29");
    ExpectError("Czas między powiadomieniami musi wynosić od 30 do 604800 sekund.");
    Form().MMMainExport->trigger();
    // A refused page asks for no file at all.
    EXPECT_TRUE(choice.requests.empty());
    // The path must stay free as well: a refused export does not create even an empty file.
    EXPECT_FALSE(QFile::exists(choice.path));
    Form().ETimeHole->setText("300");

    // The folder "brak" is never created, so the pages pass the checks, the path is asked for, and
    // the saving itself fails.
    choice.path = InFolder("brak/profil.nuvar");
    ExpectError("Nie udało się zapisać ustawień do pliku „" + Shown(choice.path) + "”.\nFolder „");
    Form().MMMainExport->trigger();
    EXPECT_TRUE(Sent().empty());
}

// `bytes` is the whole file as it lies on the disk, zero bytes included. `reason` is compared only
// as the start of what follows the line with the file name.
struct BadImport {
    const char* name;
    std::string bytes;
    std::string reason; // the box's second line
};

void PrintTo(const BadImport& c, std::ostream* out) {
    *out << c.name;
}

class BadImportTest : public ProfileTest, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImportTest, NamesTheFaultAndChangesNothing) {
    ConnectAndRead();
    // An edit that was not written yet. A failed import must leave it on the page and not fall
    // back to the device's value.
    Form().ETimeHole->setText("700");
    const std::vector<std::string> captions = Captions();
    const CDeviceConf before = Manager().EditConf();
    const QString path = InFolder("zly.nuvar");
    WriteFile(path, GetParam().bytes);
    ChosenFile choice(path);
    // The path in the message is the chosen one with the platform's separators, so the expected
    // text is built from it at run time.
    ExpectError("Nie wczytano ustawień z pliku „" + Shown(path) + "”.\n" + GetParam().reason);
    Form().MMMainImport->trigger();
    EXPECT_EQ(Form().ETimeHole->text(), "700");
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(Region().EDegreeN->text(), "54");
    EXPECT_FALSE(IsModified(before, Manager().EditConf()));
    // Looked at apart from IsModified, because the serial parameters are the part of a file that
    // an import puts straight into editConf.
    EXPECT_EQ(Manager().EditConf().stopBits, before.stopBits);
    EXPECT_EQ(Manager().EditConf().baudRate, before.baudRate);
    EXPECT_TRUE(Sent().empty());
}

// Replaces the line that begins with `start` and keeps its line end, so the lines after it keep
// their numbers. The line feed in the search ties `start` to the beginning of a line, which leaves
// the first line out of reach. `start` must occur: otherwise find gives npos, npos + 1 is 0, and
// the first line would be replaced.
std::string WithLine(const std::string& start, const std::string& line) {
    std::string text = exported;
    const std::size_t at = text.find("\n" + start) + 1;
    return text.replace(at, text.find('\n', at) - at, line);
}

// Each file has one fault. The oversized one is filled up with a comment line, so only its size is
// wrong; the binary one is given its length, as the literal would otherwise end at the first zero
// byte. Cutting three characters leaves "baud=192" without a line end. The missing key is turned
// into a comment to keep the line count. N9000.5000 is half a minute past 90 degrees.
INSTANTIATE_TEST_SUITE_P(
    Files, BadImportTest,
    ::testing::Values(
        BadImport{"Empty", "", "Plik jest pusty."},
        BadImport{"Oversized", exported + std::string(CProfileFile::MaxBytes, '#') + "\n",
                  "Plik jest za duży: profil ma najwyżej 64 KiB."},
        BadImport{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                  "Plik nie jest tekstem UTF-8 (wiersz 1)."},
        BadImport{"Truncated", exported.substr(0, exported.size() - 3),
                  "Plik jest niepełny: ostatni wiersz (17) urywa się bez końca wiersza."},
        BadImport{"OtherVersion", WithLine("version", "version=2"),
                  "Wiersz 2: plik ma wersję „2”, a program czyta tylko wersję 1."},
        BadImport{"Repeated", exported + "interval=60\n",
                  "Wiersz 18: klucz „interval” powtarza się (pierwszy raz w wierszu 10)."},
        BadImport{"NotKeyValue", WithLine("stopbits", "stopbits 2"),
                  "Wiersz 16 nie ma postaci klucz=wartość."},
        BadImport{"MissingKey", WithLine("stopbits", "# stopbits=2"), "Brak klucza „stopbits”."},
        BadImport{"Unknown", WithLine("flag3", "flag4=0"), "Wiersz 8: nieznany klucz „flag4”."},
        BadImport{"RefusedCorner", WithLine("north", "north=N9000.5000"),
                  "Wiersz 11: niepoprawna wartość klucza „north”. Dozwolone: współrzędna w zapisie "
                  "urządzenia, np. N5212.3456: litera N albo S, stopnie od 0 do 90, minuty z "
                  "czterema cyframi po kropce."},
        BadImport{"RefusedBaud", WithLine("baud", "baud=57600"),
                  "Wiersz 17: niepoprawna wartość klucza „baud”. Dozwolone: 2400, 4800, 9600, "
                  "14400, 19200, 28800 lub 38400."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, ExportWaitsForACompleteReadAndImportForAConnection) {
    EXPECT_FALSE(Form().MMMainExport->isEnabled());
    EXPECT_FALSE(Form().MMMainImport->isEnabled());
    // The device does not answer this query, so the read breaks off in the middle while the
    // connection stays up: the state in which the two commands differ.
    Sim().SetFault("GTPM", sim::Fault::Silent);
    boxes.Expect(); // the worker's box for the read that broke off
    Form().MMMainConnect->trigger();
    ASSERT_TRUE(Manager().IsConnected());
    // Export would save pages that were only partly read, so it stays off; import brings its own
    // values and needs just the connection.
    EXPECT_FALSE(Form().MMMainExport->isEnabled());
    EXPECT_TRUE(Form().MMMainImport->isEnabled());

    // The same connection is read again, this time to the end, and that enables export.
    Form().MMMainRead->trigger();
    EXPECT_TRUE(Form().MMMainExport->isEnabled());
    Form().MMMainDisconnect->trigger();
    // The pages still show what was read: they can be exported, not filled from a file.
    EXPECT_TRUE(Form().MMMainExport->isEnabled());
    EXPECT_FALSE(Form().MMMainImport->isEnabled());
}

TEST_F(ProfileTest, TheDialogIsQtsOwnWithTheProfileSuffixAndPolishTexts) {
    // The dialog keeps its history in Qt's settings: in the test's folder, not the user's.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(files.Folder()));
    ConnectAndRead();
    bool inspected = false;
    ChosenFile choice({});
    // Takes the place of the handler that `choice` set up, which is kept so that it can be put
    // back. The dialog is built and inspected but never run, so nothing waits for a user.
    const auto previous = FileChooser::SetHandler([&](QWidget* parent, const FileRequest& request) {
        const std::unique_ptr<QFileDialog> dialog = FileChooser::MakeDialog(parent, request);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->defaultSuffix(), "nuvar");
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Eksportuj ustawienia do pliku"));
        EXPECT_EQ(dialog->nameFilters().value(0), QString::fromUtf8("Profile ustawień (*.nuvar)"));
        // Qt's own texts, translated.
        const auto* buttons = dialog->findChild<QDialogButtonBox*>();
        EXPECT_NE(buttons, nullptr);
        // An ASSERT cannot be used here, since it returns without a value and this lambda returns
        // a QString; the check keeps a missing button box from being dereferenced.
        if (buttons != nullptr) {
            // The ampersand that marks the keyboard shortcut is removed, so its place in the
            // translation does not matter.
            EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().remove(u'&'), "Zachowaj");
        }
        inspected = true;
        return QString();
    });
    Form().MMMainExport->trigger();
    // The handler refers to this function's locals, so it has to be gone before they are.
    FileChooser::SetHandler(previous);
    // Without this the test would pass even if the export never asked for a file, as all the other
    // checks are inside the handler.
    EXPECT_TRUE(inspected);
}

} // namespace
