// The log saved to a file: the bytes of the page as shown, from the menu and from the page's own
// context menu.
#include "LogFile.h"
#include "ChosenFile.h"
#include "MainWindowFixture.h"
#include "platform/Cp1250.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <filesystem>

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxOk;

namespace {

// Gives each test a folder of its own beside the main window, so a file left by one test cannot be
// taken for the result of another.
class LogFileTest : public MainWindowTest {
protected:
    QString InFolder(const char* name) const { return files.Path(name); }
    static std::string Contents(const QString& path) { return TestFiles::Contents(path); }

    TestFiles files{"nuvar-log"};
};

#ifdef _WIN32
// The files are read back as raw bytes, without translation of line ends, so the expected text has
// to carry the platform's own.
const std::string lineEnd = "\r\n";
#else
const std::string lineEnd = "\n";
#endif

// Ends every line, the last one included: {"a", ""} gives "a", a line end and then another line
// end, so an empty string stands for a blank line.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

TEST_F(LogFileTest, SavesThePageAsShownWithMaskedPasswordAndLineEnds) {
    // Must come before connecting, as it replaces the device and sets the password that the login
    // will send.
    UsePassword("tajne123");
    Form().MMMainConnect->trigger();
    ASSERT_TRUE(Manager().IsConnected());
    // A Polish letter from the device reaches the file as UTF-8.
    window->AppendLine(platform::Utf8ToCp1250("Zażółć"));
    // The chosen name has no extension, yet the file is read below as sesja.txt: saving is
    // expected to add it.
    ChosenFile choice(InFolder("sesja"));
    Form().MMMainSaveLog->trigger();
    ASSERT_EQ(choice.requests.size(), 1u);
    EXPECT_EQ(choice.requests[0].kind, FileRequest::Save);

    const std::string saved = Contents(InFolder("sesja.txt"));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the file begins with these lines. The whole text is shown if it does not.
    EXPECT_EQ(saved.rfind(Lines({"PASS *****", "10 ", "", "GANM", "10 100", "", "GBND 0"}), 0), 0u)
        << saved;
    const std::string end = Lines({"GTPM", "10 1 0 9600", "", "Zażółć"});
    // Guards the subtraction below, which is unsigned and would wrap round for a file shorter than
    // the expected end.
    ASSERT_GT(saved.size(), end.size());
    EXPECT_EQ(saved.substr(saved.size() - end.size()), end);
    EXPECT_EQ(saved.find("tajne123"), std::string::npos);
    // Every line in the file is a line of the page, and nothing else.
    EXPECT_EQ(QString::fromUtf8(saved.data(), static_cast<qsizetype>(saved.size()))
                  .split(QString::fromStdString(lineEnd)),
              Log().Memo1->toPlainText().split(u'\n') << QString());
}

TEST_F(LogFileTest, ContextMenuIsQtsOwnWithTheSaveItemLast) {
    ConnectAndRead();
    QPlainTextEdit* log = Log().Memo1;
    EXPECT_EQ(log->contextMenuPolicy(), Qt::CustomContextMenu);
    const std::unique_ptr<QMenu> menu = LogFile::ContextMenu(log, {}, Form().MMMainSaveLog);
    QStringList captions;
    // Qt may put the shortcut after a tab in the caption. Keeping the part before it turns
    // "&Zaznacz wszystko", a tab and "Ctrl+A" into the plain words looked for below.
    for (const QAction* action : menu->actions())
        captions << action->text().remove(u'&').section(u'\t', 0, 0);
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Zaznacz wszystko")))
        << captions.join(u'|').toStdString();
    ASSERT_GE(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions().at(menu->actions().size() - 2)->isSeparator());
    // It is the very action of the main menu, so its caption, enabled state and command cannot
    // differ between the two menus.
    EXPECT_EQ(menu->actions().constLast(), Form().MMMainSaveLog);

    ChosenFile choice(InFolder("z-menu.txt"));
    menu->actions().constLast()->trigger();
    EXPECT_EQ(Contents(choice.path).rfind("PASS *****" + lineEnd, 0), 0u);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsSaidAndCancelSavesNothing) {
    ConnectAndRead();
    // The folder brak is never created, which makes the write fail on any platform without
    // touching permissions.
    ChosenFile choice(InFolder("brak/log.txt"));
    // Set up before the command is triggered, because the box is answered while the command is
    // still running.
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text.rfind("Nie udało się zapisać logu do pliku „", 0), 0u) << box.text;
        EXPECT_NE(box.text.find("\nFolder „"), std::string::npos) << box.text;
        EXPECT_EQ(box.flags, BoxOk | BoxIconError);
    });
    Form().MMMainSaveLog->trigger();

    // The handler reads this path at each request, so emptying it turns the next answer into
    // Cancel without a new object.
    choice.path.clear();
    Form().MMMainSaveLog->trigger();
    // Checked after both attempts: neither the missing folder nor a partial file may have been
    // left behind.
    EXPECT_TRUE(std::filesystem::is_empty(files.Folder()));
}

} // namespace
