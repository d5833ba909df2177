// The login password and a new device password through a whole session in the window: the device
// gets both, while the log page, the program's output, Qt's messages, the message boxes and the
// file system never see either.
#include "FaultWindow.h"

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"
#include "ui/FormProperties.h"
#include "ui/FormSetPassword.h"

#include <QLineEdit>
#include <QtGlobal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
// The two values differ, so a hit in the searches below tells which password got out. The device
// starts with the first one, so finding the second as its permanent password proves that the
// change arrived.
const std::string loginPassword = "Lg7#tajne!";
const std::string newPassword = "Nw9$sekret";

#ifdef _WIN32
constexpr int closeOnExec = O_NOINHERIT;
#else
// The flag keeps the capture file's own descriptor out of child processes. The copies that dup2
// puts on 1 and 2 do not carry it, so a child's output is captured too.
constexpr int closeOnExec = O_CLOEXEC;
#endif

// Every entry below a folder, the folder included: its kind, times, size, and its contents or
// link target.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    // An entry whose status cannot be read is left out of the map instead of failing the snapshot.
    auto describe = [&](const fs::path& path) {
        std::ostringstream text;
#ifdef _WIN32
        // No change time on Windows; the kind, the size and the last write say what changed.
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error)
            return;
        text << static_cast<int>(status.type()) << ' '
             << fs::last_write_time(path, error).time_since_epoch().count();
        if (fs::is_symlink(status))
            text << " -> " << fs::read_symlink(path, error).string();
        if (fs::is_regular_file(status))
            text << ' ' << fs::file_size(path, error) << '\n'
                 << std::ifstream(path, std::ios::binary).rdbuf();
#else
        struct stat info {};
        // lstat describes a link itself. With stat, a link would show its target's kind and size,
        // and a dangling one would be missing.
        if (lstat(path.c_str(), &info) != 0)
            return;
        // The change time moves even when a writer puts the old size and modification time back.
        // The access time is left out, as reading the contents for one snapshot could alter it for
        // the next.
        text << info.st_mode << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
             << info.st_mtim.tv_nsec << ' ' << info.st_ctim.tv_sec << '.' << info.st_ctim.tv_nsec;
        if (S_ISLNK(info.st_mode))
            text << " -> " << fs::read_symlink(path).string();
        // Only regular files are read, as opening a FIFO here could block for ever.
        if (S_ISREG(info.st_mode))
            text << '\n' << std::ifstream(path).rdbuf();
#endif
        entries[path.string()] = text.str();
    };
    // The iterator gives only what lies below the root. The root's own times matter too: a file
    // created there and deleted again leaves no entry, but it changes them.
    describe(root);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        describe(entry.path());
    return entries;
}

// Kept at namespace scope because a Qt message handler is a plain function pointer and can carry
// no state. The list outlives Stop, for the checks, and the next OutputCapture empties it.
std::vector<QString> qtMessages;

// Nothing is passed on to stderr, so Qt's messages are missing from the captured output and the
// tests must search this list as well.
void KeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    qtMessages.push_back(message);
}

// Sends descriptors 1 and 2 to a file, and Qt's messages to a list, until Stop.
class OutputCapture {
public:
    explicit OutputCapture(const std::string& file) : path(file) {
        // Text still buffered from before the capture goes to its old destination here. Otherwise
        // it would be flushed into the file later.
        std::fflush(nullptr);
        // The copies keep the original destinations open for Stop. A savedOut of 0 or more also
        // means that the capture is running.
        savedOut = dup(1);
        savedErr = dup(2);
        const int capture = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | closeOnExec, 0600);
        dup2(capture, 1);
        dup2(capture, 2);
        // Descriptors 1 and 2 keep the file open. They share one file offset, so the two streams
        // follow each other in the file and do not overwrite one another.
        close(capture);
        qtMessages.clear();
        previousHandler = qInstallMessageHandler(KeepQtMessage);
    }
    // Ends the capture when a test leaves early. After an explicit Stop it changes nothing.
    ~OutputCapture() { Stop(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Gives what was written meanwhile; it is shown again, so no test failure is lost in it.
    std::string Stop() {
        if (savedOut < 0)
            return captured;
        // Must come before the dup2 calls: text still in the C library's buffers would otherwise
        // go to the restored descriptors and be missing from the result.
        std::fflush(nullptr);
        qInstallMessageHandler(previousHandler);
        dup2(savedOut, 1);
        dup2(savedErr, 2);
        close(savedOut);
        close(savedErr);
        savedOut = savedErr = -1;
        std::ostringstream text;
        text << std::ifstream(path).rdbuf();
        captured = text.str();
        // By now descriptor 1 is the original again, so this reaches the real output and not the
        // file just read.
        std::fwrite(captured.data(), 1, captured.size(), stdout);
        return captured;
    }

private:
    std::string path;
    int savedOut = -1;
    int savedErr = -1;
    QtMessageHandler previousHandler = nullptr;
    std::string captured;
};

} // namespace

// Snapshots the watched folders, plays a session through the menus and dialogs with the output
// captured, then snapshots again and compares. The masked log lines and the two marker messages
// are checked as well, since an empty log or a broken capture would pass every search for a
// password.
TEST_F(FaultWindowTest, PasswordsReachOnlyTheDevice) {
    sim::DeviceSettings settings;
    settings.password = loginPassword;
    StartDevice(settings);
    const char* const prefix = "nuvar-faults";
    // captureFolder stays out of the watched list, because the capture itself writes there and
    // would make the snapshots differ.
    TemporaryFolder home(prefix), data(prefix), cache(prefix), state(prefix), runtime(prefix),
        temporary(prefix), work(prefix), captureFolder(prefix);
    const fs::path previousDirectory = fs::current_path();
#ifdef _WIN32
    // The folders a Windows program is pointed at by its environment.
    const ScopedEnvironment variables[] = {
        {"USERPROFILE", home.Path()},  {"APPDATA", data.Path()},   {"LOCALAPPDATA", cache.Path()},
        {"PROGRAMDATA", state.Path()}, {"TEMP", temporary.Path()}, {"TMP", runtime.Path()},
    };
    std::vector<std::string> watched;
#else
    const ScopedEnvironment variables[] = {
        {"HOME", home.Path()},
        {"XDG_DATA_HOME", data.Path()},
        {"XDG_CACHE_HOME", cache.Path()},
        {"XDG_STATE_HOME", state.Path()},
        {"XDG_RUNTIME_DIR", runtime.Path()},
        {"TMPDIR", temporary.Path()},
    };
    // XDG_CONFIG_HOME is read here and not replaced, so it must already be set when the test gets
    // this far.
    std::vector<std::string> watched = {std::getenv("XDG_CONFIG_HOME")};
#endif
    // A file written under a relative name now lands in a watched folder.
    fs::current_path(work.Path());
    for (const TemporaryFolder* folder :
         {&home, &data, &cache, &state, &runtime, &temporary, &work})
        watched.push_back(folder->Path());
    std::map<std::string, std::string> before;
    for (const std::string& folder : watched)
        before.merge(Snapshot(folder));

    OutputCapture capture(captureFolder.Path() + "/output");
    // Marks that show the capture works for the C library's stream and for Qt's messages.
    std::fputs("captured: stderr\n", stderr);
    qWarning("captured: Qt");
    // The step is registered before the action that opens the dialog, as it has to run while the
    // dialog is open.
    WhenDialogOpen<TFProperties>([](TFProperties& dialog) {
        ControlOf<QLineEdit>(dialog, "EPassword").setText(QString::fromStdString(loginPassword));
        ControlOf<QPushButton>(dialog, "BBOK").click();
    });
    Form().MMMainProperties->trigger();
    Form().MMMainConnect->trigger();
    // Only noted here, before the disconnect changes it. An ASSERT at this point would leave the
    // test without restoring the current directory.
    const bool connected = Manager().IsConnected();
    WhenDialogOpen<TFSetPassword>([](TFSetPassword& dialog) {
        ControlOf<QLineEdit>(dialog, "EOld").setText(QString::fromStdString(loginPassword));
        ControlOf<QLineEdit>(dialog, "ENew1").setText(QString::fromStdString(newPassword));
        ControlOf<QLineEdit>(dialog, "ENew2").setText(QString::fromStdString(newPassword));
        ControlOf<QPushButton>(dialog, "BitBtn2").click();
    });
    boxes.Expect(platform::AnswerOk);
    Form().MMMainSetPassword->trigger();
    Form().BBSave->click();
    Form().MMMainSave->trigger();
    Form().MMMainDisconnect->trigger();
    // The capture ends before the first check, because failure messages and the trace below may
    // contain the passwords and must not end up in the text being searched.
    const std::string output = capture.Stop();

    // Restored before the first ASSERT, which returns on failure, so that later tests do not start
    // in a folder that has been removed.
    fs::current_path(previousDirectory);
    ASSERT_TRUE(connected);
    EXPECT_NE(output.find("captured: stderr"), std::string::npos);
    EXPECT_NE(std::find(qtMessages.begin(), qtMessages.end(), "captured: Qt"), qtMessages.end());
    const std::vector<std::string> sent = Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "PASS " + loginPassword + "\r\n"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SPAS " + newPassword + "\r\n"), sent.end());
    EXPECT_EQ(Sim().Permanent().password, newPassword);
    EXPECT_FALSE(Manager().IsConnected());

    const QString log = Log().Memo1->toPlainText();
    EXPECT_TRUE(log.contains("PASS *****"));
    EXPECT_TRUE(log.contains("SPAS *****"));
    std::map<std::string, std::string> after;
    for (const std::string& folder : watched)
        after.merge(Snapshot(folder));
    // Times are part of each description, so even a file rewritten with the same contents fails
    // here.
    EXPECT_EQ(after, before) << "the session wrote a file";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    for (const std::string& password : {loginPassword, newPassword}) {
        SCOPED_TRACE(password);
        EXPECT_FALSE(log.contains(QString::fromStdString(password)));
        EXPECT_EQ(output.find(password), std::string::npos);
        for (const QString& message : qtMessages)
            EXPECT_FALSE(message.contains(QString::fromStdString(password)))
                << message.toStdString();
        for (const RecordedBox& box : boxes.Boxes())
            EXPECT_EQ((box.title + box.text).find(password), std::string::npos);
        // Searched even though the maps should be equal: if a file did change, this tells whether
        // it holds a password and names its path.
        for (const auto& [path, description] : after)
            EXPECT_EQ(description.find(password), std::string::npos) << path;
    }
}

namespace {
class EchoingDevice : public FaultWindowTest, public ::testing::WithParamInterface<std::string> {};
} // namespace

// Every command comes back before its reply, and the answer to the password command carries the
// password: the device still gets it whole, while the page, the boxes and the
// output show it nowhere, however short it is.
TEST_P(EchoingDevice, LeavesNoPasswordOnThePageInABoxOrOnTheOutput) {
    const std::string password = GetParam();
    UsePassword(password);
    Sim().SetFault("*", sim::Fault::Echo, false);
    // For "pilo" the device answers "SPAS pilo" and then "40 pilo", so the password comes back
    // once behind the command word and once behind a bare reply code.
    Sim().SetReply("SPAS", "SPAS " + password + "\r\n40 " + password + "\r\n", false);
    TemporaryFolder captureFolder("nuvar-faults");
    OutputCapture capture(captureFolder.Path() + "/output");
    boxes.Expect(platform::AnswerOk);
    Form().MMMainConnect->trigger();
    const bool connected = Manager().IsConnected();
    Form().BBSave->click();
    Form().MMMainDisconnect->trigger();
    const std::string output = capture.Stop();

    ASSERT_TRUE(connected);
    const std::vector<std::string> sent = Sent();
    EXPECT_EQ(sent.front(), "PASS " + password + "\r\n");
    EXPECT_EQ(sent.back(), "EXIT\r\n");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "SPAS " + password + "\r\n"), sent.end());

    const QString log = Log().Memo1->toPlainText();
    // The first line is the command as sent and the second is its echo. The mask has five stars
    // for "pilo" and for "x" alike, so it does not give away the length.
    EXPECT_TRUE(log.startsWith("PASS *****\nPASS *****\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("SPAS *****\nSPAS *****\n\n40 *****\n")) << log.toStdString();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    std::vector<std::string> shown = {log.toStdString(), output};
    for (const QString& message : qtMessages)
        shown.push_back(message.toStdString());
    for (const RecordedBox& box : boxes.Boxes())
        shown.push_back(box.title + "\n" + box.text);
    for (const std::string& text : shown) {
        EXPECT_EQ(text.find("PASS " + password), std::string::npos) << text;
        EXPECT_EQ(text.find("SPAS " + password), std::string::npos) << text;
        // A single letter such as "x" can occur in any ordinary text, so it is searched for only
        // behind its command word, above. "pilo", with four characters, must not occur at all.
        if (password.size() >= 3) {
            EXPECT_EQ(text.find(password), std::string::npos) << text;
        }
    }
    // The box still shows the device's reply code; only the password behind it is masked.
    EXPECT_NE(boxes.Boxes()[0].text.find("\t40 *****\r\n"), std::string::npos)
        << boxes.Boxes()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Passwords, EchoingDevice, ::testing::Values("pilo", "x"),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // The length tells these two values apart, but a third value would
                             // repeat one of the names.
                             return info.param.size() >= 3 ? std::string("Pilo")
                                                           : std::string("OneCharacter");
                         });

// The device took a new password that was never saved, and after a restart it holds the old one:
// the refused login says that this may be why.
TEST_F(FaultWindowTest, RefusedLoginAfterAPasswordChangeSaysTheOldOneMayStillHold) {
    const std::string oldPassword = Manager().Options().password;
    ConnectAndRead();
    WhenDialogOpen<TFSetPassword>([&](TFSetPassword& dialog) {
        ControlOf<QLineEdit>(dialog, "EOld").setText(QString::fromStdString(oldPassword));
        ControlOf<QLineEdit>(dialog, "ENew1").setText("nowe1");
        ControlOf<QLineEdit>(dialog, "ENew2").setText("nowe1");
        ControlOf<QPushButton>(dialog, "BitBtn2").click();
    });
    boxes.Expect(platform::AnswerOk);
    Form().MMMainSetPassword->trigger();
    // MMMainSave is not triggered here, unlike in the first test, so the new password is only in
    // the device's current settings.
    Form().BBSave->click();
    Form().MMMainDisconnect->trigger();
    ASSERT_EQ(Sim().Current().password, "nowe1");
    ASSERT_FALSE(Manager().IsConnected());

    // Leaves only the refused login in what Sent gives at the end.
    Sim().ClearReceived();
    // The refusal is scripted: the simulated device is not restarted and its current password is
    // still the new one.
    Sim().SetReply("PASS", "20 \r\n");
    boxes.Expect(platform::AnswerOk,
                 [](const RecordedBox& box) { EXPECT_EQ(box.text, failureText); });
    boxes.Expect(platform::AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Nie udało się zalogować do urządzenia.\nJeśli nowego hasła nie "
                            "zapisano trwale, urządzenie może nadal mieć poprzednie hasło.");
        EXPECT_EQ(box.title, mainTitle);
    });
    Form().MMMainConnect->trigger();
    // Exactly one command: after the refusal neither the old password is tried nor anything else
    // sent.
    EXPECT_EQ(Sent(), std::vector<std::string>{"PASS nowe1\r\n"});
    // One box from the password change and two from the refused login.
    EXPECT_EQ(boxes.Boxes().size(), 3u);
}
