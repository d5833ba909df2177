// The progress dialog and its worker with real widgets, against the simulated locator on a
// pseudo-terminal through the real serial code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "Cp1250Utf8.h"
#include "FontScope.h"
#include "MessageBoxRecorder.h"
#include "RecordingLog.h"
#include "SimPort.h"
#include "device/Cmanager.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"
#include "platform/TThread.h"
#include "platform/qt/QtSynchronize.h"

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxIconWarning;
using platform::BoxOk;

namespace {
// Box texts and titles are compared whole, so these constants must match the program's wording to
// the letter.
const char* const failureText = "Wystąpił błąd podczas wysyłania danych.";
const char* const boxTitle = "Błąd danych";
const char* const exchangeTitle = "Trwa wymiana danych...";
// The order is that of the tasks array in the font test, login, read, logout, because one index
// picks from both.
const char* const allTitles[] = {"Trwa logowanie do urządzenia...", exchangeTitle,
                                 "Trwa wylogowywanie z urządzenia..."};

// Finds the bar by its object name, so the names given in the form are part of what these tests
// rely on. The two lookups below work the same way.
QProgressBar* BarOf(TFContact& dialog) {
    return dialog.findChild<QProgressBar*>(QStringLiteral("PBProgress"));
}
QLabel* TitleOf(TFContact& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("LTitle"));
}
QPushButton* CancelOf(TFContact& dialog) {
    return dialog.findChild<QPushButton*>(QStringLiteral("BBCancel"));
}

// From the press until the dialog closes: the button taken, the title saying so, and whole.
void ExpectCancelIsSeen(TFContact& dialog) {
    // Also called after a second click, so it must hold for the whole time between the first press
    // and the closing of the dialog.
    EXPECT_FALSE(CancelOf(dialog)->isEnabled());
    QLabel* title = TitleOf(dialog);
    EXPECT_EQ(title->text(), QStringLiteral("Trwa przerywanie..."));
    // The size hint is what the text needs; a narrower label would cut the longer title off.
    EXPECT_GE(title->width(), title->sizeHint().width());
    EXPECT_TRUE(dialog.rect().contains(title->geometry()));
}

// The manager steps the bar only through the hand-over, so the bar changes on the UI thread alone.
void ExpectBarChangesOnUiThread(TFContact& dialog) {
    // A lambda connected without a context object runs in the thread that emits the signal, so the
    // check inside it tells which thread changed the bar.
    QObject::connect(BarOf(dialog), &QProgressBar::valueChanged,
                     [](int) { EXPECT_TRUE(TThread::IsMainThread()); });
}

// Gives each test a manager connected to a simulated device, with its log and message boxes
// recorded. A test builds a TFContact and calls exec(), during which the worker talks to the
// device and hands log lines and boxes over to the UI thread. The hook log.onLine and the callback
// of an expected box are therefore the places where a test can act in the middle of an exchange.
// Tests that need a session call Login() first.
class ContactDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the manager's own options so that only the port and the timeout differ from
        // them.
        CConnOptions options = manager.Options();
        options.port = port.ComName();
        options.timeout = 300;
        // The options go in before Connect(), which needs the port name. The assertions end the
        // test here if either fails, as nothing after it could work without a connection.
        ASSERT_TRUE(manager.SetOptions(options));
        ASSERT_TRUE(manager.Connect());
        manager.SetLogSink(&log);
    }

    // Logs in through the dialog itself, as the program does, and leaves the session open. A
    // failed assertion in here returns only from this helper, not from the calling test.
    void Login() {
        {
            // The inner block destroys the login dialog before the test builds its own on the same
            // manager.
            TFContact dialog(nullptr, ctLogin, &manager);
            ExpectBarChangesOnUiThread(dialog);
            dialog.exec();
            ASSERT_TRUE(dialog.succeeded);
        }
        ASSERT_TRUE(manager.IsLoggedIn());
        // Both records are emptied so that the tests can compare them whole, without the traffic
        // of the login.
        port.Sim().ClearReceived();
        log.lines.clear();
    }

    // Static, so it can be passed as a box callback by itself, as the DestroyedEarly test does.
    static void ExpectFailureBox(const RecordedBox& box) {
        EXPECT_TRUE(TThread::IsMainThread());
        EXPECT_EQ(box.text, failureText);
        EXPECT_EQ(box.title, boxTitle);
        EXPECT_EQ(box.flags, unsigned(BoxIconError | BoxOk));
    }

    // Declared before the manager and so destroyed after it, which keeps the simulated port alive
    // while the manager still holds its connection.
    SimPort port;
    CManager manager;
    RecordingLog log;
    MessageBoxRecorder boxes;
};

// Logged lines are Windows-1250 while recorded box texts are UTF-8, so a reply must pass through
// here before the two are compared.
std::string Utf8(const std::string& cp1250) {
    return Cp1250ToUtf8(cp1250);
}
} // namespace

TEST_F(ContactDialog, CancelDuringAReplyEndsTheReadBeforeItsNextByte) {
    Login();
    // GBND 1 is answered by dots that never end the line: only Cancel can end that read.
    port.Sim().SetStreamInterval(20);
    port.Sim().SetFault("GBND 1", sim::Fault::Stream);
    TFContact dialog(nullptr, ctRead, &manager);
    ExpectBarChangesOnUiThread(dialog);
    QTimer replyWatch;
    replyWatch.setInterval(5);
    QObject::connect(&replyWatch, &QTimer::timeout, [&] {
        // A dot as the last byte sent shows that the endless reply has begun. A click before that
        // would cancel an exchange that was not yet inside the read under test.
        const std::string sent = port.Sim().SentBytes();
        if (sent.empty() || sent.back() != '.')
            return;
        // Stopped before the click, or the timer would go on pressing Cancel every 5 ms.
        replyWatch.stop();
        CancelOf(dialog)->click();
        ExpectCancelIsSeen(dialog);
    });
    // The watch starts only with GBND 1, so the replies to the commands before it cannot set off
    // the click.
    log.onLine = [&](const std::string& line) {
        if (line == "GBND 1")
            replyWatch.start();
    };
    // Without a working Cancel the read would never end; ending the line ends it then.
    QTimer::singleShot(10000, &dialog, [&] {
        ADD_FAILURE() << "Cancel did not end the read";
        port.Sim().Stop();
    });
    // A cancelled exchange reports through the same error box as a failed one, and the dialog
    // stays open behind the box until it is answered.
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        ExpectFailureBox(box);
        EXPECT_TRUE(dialog.isVisible());
        // A second Cancel while the outcome is shown changes nothing.
        CancelOf(dialog)->click();
        ExpectCancelIsSeen(dialog);
    });
    dialog.exec();

    EXPECT_FALSE(dialog.succeeded);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // Commands and replies alternate: GANM, its reply, GBND 0, its reply, GBND 1. The cut-off
    // reply would have been a sixth line. The assertion also guards the indexing below.
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "GANM");
    EXPECT_EQ(log.lines[2], "GBND 0");
    EXPECT_EQ(log.lines[4], "GBND 1") << "the cancelled reply is not logged as a line";
    EXPECT_EQ(port.Sim().ReceivedLines(),
              (std::vector<std::string>{"GANM\r\n", "GBND 0\r\n", "GBND 1\r\n"}));

    // By now exec() has returned and the outcome has been shown, so a late click must neither
    // change it nor raise another box.
    CancelOf(dialog)->click();
    EXPECT_FALSE(dialog.succeeded);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// One way of pressing Cancel from the keyboard. The modifiers are part of it because the keypad's
// Enter arrives with KeypadModifier set.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool toButton; // the button has the focus; otherwise the dialog itself gets the key
};

// Adds the key to the connected fixture; each case runs on a fresh port, manager and log.
class CancelKey : public ContactDialog, public testing::WithParamInterface<KeyCase> {};

TEST_P(CancelKey, PressesCancelWithoutClosingTheDialog) {
    const KeyCase& c = GetParam();
    Login();
    TFContact dialog(nullptr, ctRead, &manager);
    ExpectBarChangesOnUiThread(dialog);
    // The keys are sent while GANM is being logged, so the cancel is in place before the reply is
    // taken. That is why the log checked at the end holds GANM alone, without a reply.
    log.onLine = [&](const std::string& line) {
        if (line != "GANM")
            return;
        QWidget* target = c.toButton ? static_cast<QWidget*>(CancelOf(dialog)) : &dialog;
        // Press and release are both sent, as a real key stroke would do. sendEvent delivers them
        // at once, so the visibility check after them already sees their effect.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
        EXPECT_TRUE(dialog.isVisible());
    };
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        ExpectFailureBox(box);
        EXPECT_TRUE(dialog.isVisible());
    });
    dialog.exec();
    EXPECT_FALSE(dialog.succeeded);
    EXPECT_EQ(log.lines, std::vector<std::string>{"GANM"});
}

// Three keys with two targets each make six cases. The target matters because a focused button
// sees the key before the dialog does and may handle it by itself.
INSTANTIATE_TEST_SUITE_P(EscapeAndEnter, CancelKey,
                         testing::Values(KeyCase{Qt::Key_Escape, Qt::NoModifier, false},
                                         KeyCase{Qt::Key_Escape, Qt::NoModifier, true},
                                         KeyCase{Qt::Key_Return, Qt::NoModifier, false},
                                         KeyCase{Qt::Key_Return, Qt::NoModifier, true},
                                         KeyCase{Qt::Key_Enter, Qt::KeypadModifier, false},
                                         KeyCase{Qt::Key_Enter, Qt::KeypadModifier, true}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so they are put together from words: Key_Enter sent to
                             // the button gives "EnterToButton".
                             const char* key = info.param.key == Qt::Key_Escape   ? "Escape"
                                               : info.param.key == Qt::Key_Return ? "Return"
                                                                                  : "Enter";
                             return std::string(key) +
                                    (info.param.toButton ? "ToButton" : "ToDialog");
                         });

TEST_F(ContactDialog, ReadWithTwoRefusalsShowsBothNotesInOneWarning) {
    Login();
    // Neither refusal stops the read: it goes on to the end and counts as successful, and the two
    // notes are gathered for one box at the end.
    port.Sim().SetFault("GNMK", sim::Fault::Refuse);
    port.Sim().SetFault("GTBN", sim::Fault::Refuse);
    TFContact dialog(nullptr, ctRead, &manager);
    ExpectBarChangesOnUiThread(dialog);
    // Kept for later, because the expected text is built from the logged replies once the exchange
    // is over.
    std::string shown;
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        shown = box.text;
        EXPECT_TRUE(TThread::IsMainThread());
        EXPECT_EQ(box.title, boxTitle);
        EXPECT_EQ(box.flags, unsigned(BoxIconWarning | BoxOk));
        // While the worker waits for the box, neither closing nor rejecting ends the dialog.
        EXPECT_FALSE(dialog.close());
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    });
    dialog.exec();

    EXPECT_TRUE(dialog.succeeded);
    // Each reply is logged right after its command, exactly as it came.
    auto replyTo = [&](const std::string& command) {
        for (size_t i = 0; i + 1 < log.lines.size(); ++i)
            if (log.lines[i] == command)
                return Utf8(log.lines[i + 1]);
        ADD_FAILURE() << "no " << command << " in the log";
        return std::string();
    };
    // The two spaces after "pobranie" belong to the expected text, as the box is compared
    // character by character.
    const std::string prefix = "Na pobranie  urządzenie odpowiedziało:\n\t";
    const std::string mask = replyTo("GNMK"), time = replyTo("GTBN");
    // rfind with position 0 matches only at the start of the string, so this says that neither
    // reply begins with "10 ".
    EXPECT_NE(mask.rfind("10 ", 0), 0u);
    EXPECT_NE(time.rfind("10 ", 0), 0u);
    // One heading, then for each refusal the prefix, the device's reply and a line end, in the
    // order in which the commands were sent.
    EXPECT_EQ(shown, "Log:\n\n" + prefix + mask + "\n" + prefix + time + "\n");
    EXPECT_EQ(BarOf(dialog)->value(), 100);
}

TEST_F(ContactDialog, AnErrorEscapingTheTaskEndsItUnsuccessfullyWithoutAnotherBox) {
    Login();
    // The refusal is there to bring up the outcome box, as a read with nothing refused shows none
    // and there would be nothing to throw from.
    port.Sim().SetFault("GNMK", sim::Fault::Refuse);
    TFContact dialog(nullptr, ctRead, &manager);
    // The outcome box fails on the UI thread; the failure comes back to the worker's body.
    boxes.Expect(AnswerOk, [](const RecordedBox&) { throw std::runtime_error("box failed"); });
    dialog.exec();
    // The same kind of refusal leaves succeeded true when the box is answered, so it is the
    // exception that makes the task fail here.
    EXPECT_FALSE(dialog.succeeded);
    // The one box is the one that threw; the exception is not reported in a second one.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(BarOf(dialog)->value(), 100) << "the read itself had run to its end";
}

TEST_F(ContactDialog, EachTaskRunsItsOperationUnderItsTitle) {
    struct Case {
        uint8_t task;
        std::string firstLine; // as logged
        const char* title;
    };
    // The order matters, since all cases share one manager: login opens the session that the next
    // three work in, and logout ends it.
    const std::vector<Case> cases = {
        {ctLogin, "PASS *****", "Trwa logowanie do urządzenia..."},
        {ctRead, "GANM", exchangeTitle},
        {ctWrite, "SANM", exchangeTitle},
        {ctSave, "SAVE", exchangeTitle},
        {ctLogout, "EXIT", "Trwa wylogowywanie z urządzenia..."},
    };
    for (const Case& c : cases) {
        // Cast to int so that the trace shows a number and not a character.
        SCOPED_TRACE(int(c.task));
        // Emptied on each pass so that front() is the first command of this task and not of the
        // one before.
        log.lines.clear();
        TFContact dialog(nullptr, c.task, &manager);
        ExpectBarChangesOnUiThread(dialog);
        // Before it runs, the dialog carries the exchange title whatever its task; the task's own
        // title is checked after exec().
        EXPECT_EQ(TitleOf(dialog)->text(), QString::fromUtf8(exchangeTitle));
        dialog.exec();
        // An accepted task with nothing refused shows no box and leaves the bar full.
        EXPECT_TRUE(dialog.succeeded);
        EXPECT_EQ(BarOf(dialog)->value(), 100);
        EXPECT_EQ(TitleOf(dialog)->text(), QString::fromUtf8(c.title));
        ASSERT_FALSE(log.lines.empty());
        // Only the beginning is compared, so a command may carry arguments: "SANM" also accepts a
        // line such as "SANM x".
        EXPECT_EQ(log.lines.front().substr(0, c.firstLine.size()), c.firstLine);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // Asks the simulated device itself, so the logout is known to have reached the other side.
    EXPECT_FALSE(port.Sim().LoggedIn());
}

TEST_F(ContactDialog, EachExchangeStartsWithTheBarAtZero) {
    Login();
    // One value left in the middle and one at the very end, where a bar that was not reset would
    // already look finished.
    for (int left : {57, 100}) {
        SCOPED_TRACE(left);
        TFContact dialog(nullptr, ctRead, &manager);
        ExpectBarChangesOnUiThread(dialog);
        BarOf(dialog)->setValue(left);
        std::vector<int> positions;
        // Samples the bar at each logged line. The first sample falls on the first command, before
        // any of the exchange has been done.
        log.onLine = [&](const std::string&) { positions.push_back(BarOf(dialog)->value()); };
        dialog.exec();
        // The hook refers to positions and dialog, which both end with this pass, so it must be
        // gone before they are.
        log.onLine = {};
        EXPECT_TRUE(dialog.succeeded);
        ASSERT_FALSE(positions.empty());
        EXPECT_EQ(positions.front(), 0);
        EXPECT_EQ(BarOf(dialog)->value(), 100);
    }
}

TEST_F(ContactDialog, TaskKindOutsideTheKnownOnesRunsNothing) {
    // The last value is the largest the type can hold. The manager is connected, so the silence
    // checked below comes from the task kind and not from a closed port.
    for (uint8_t task : {uint8_t(5), uint8_t(37), uint8_t(255)}) {
        SCOPED_TRACE(int(task));
        TFContact dialog(nullptr, task, &manager);
        ExpectBarChangesOnUiThread(dialog);
        dialog.exec();
        EXPECT_FALSE(dialog.succeeded);
        // The title and the bar stay as the dialog was built, which shows that no operation was
        // started.
        EXPECT_EQ(TitleOf(dialog)->text(), QString::fromUtf8(exchangeTitle));
        EXPECT_EQ(BarOf(dialog)->value(), 0);
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(port.Sim().ReceivedLines().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(manager.IsLoggedIn());
}

TEST_F(ContactDialog, EventLoopKeepsRunningWhileTheDeviceIsSilent) {
    Login();
    // The command is taken but never answered, so the worker sits in its read until the 300 ms
    // timeout set in SetUp().
    port.Sim().SetFault("GANM", sim::Fault::Silent);
    TFContact dialog(nullptr, ctRead, &manager);
    ExpectBarChangesOnUiThread(dialog);
    int ticks = 0;
    bool waiting = false;
    QElapsedTimer waited;
    qint64 waitedMs = 0;
    QTimer ticker;
    ticker.setInterval(5);
    // Counts only between the command and the box, so ticks from the rest of the exchange cannot
    // hide a blocked loop.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += waiting ? 1 : 0; });
    log.onLine = [&](const std::string& line) {
        // The command's own log line is the last event before the wait that the test can see, so
        // the clock and the ticker start here.
        if (line == "GANM") {
            waiting = true;
            waited.start();
            ticker.start();
        }
    };
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        waiting = false;
        waitedMs = waited.elapsed();
        ExpectFailureBox(box);
    });
    dialog.exec();

    EXPECT_FALSE(dialog.succeeded);
    // The limit lies 10 ms under the timeout to leave room for rounding between the clocks.
    EXPECT_GE(waitedMs, 290) << "the read timeout is a real wait";
    // About 60 ticks fit into the 300 ms wait; a blocked loop would give none.
    EXPECT_GE(ticks, 20);
}

// Not connected, the first hand-over is the outcome box itself; connected, it is the log line.
class DestroyedEarly : public ContactDialog, public testing::WithParamInterface<bool> {};

// Destroys the dialog while its worker is blocked on the UI thread. The destructor has to let the
// hand-over finish and the worker end; otherwise the two would wait for each other.
TEST_P(DestroyedEarly, WhileTheWorkerWaitsForTheUiThreadEndsItAndClearsTheReferences) {
    const bool connected = GetParam();
    // SetUp() has already connected, so the other case has to undo that.
    if (!connected)
        manager.Disconnect();
    // Nothing is posted to the event loop, so the worker stays inside its first hand-over.
    std::mutex mutex;
    std::condition_variable woken;
    bool handedOver = false;
    // Takes the place of the hook that wakes the event loop. It only raises a flag, under the
    // mutex, because the test's thread reads that flag while it waits.
    TThread::SetWakeHook([&] {
        std::lock_guard lock(mutex);
        handedOver = true;
        woken.notify_all();
    });
    auto dialog = std::make_unique<TFContact>(nullptr, ctLogin, &manager);
    // show() and not exec(), because exec() would run an event loop and keep this thread from
    // waiting below.
    dialog->show();
    {
        std::unique_lock lock(mutex);
        // The predicate covers a hook that fired before the wait began, and the time limit turns a
        // missing hand-over into a failure instead of a hang.
        EXPECT_TRUE(woken.wait_for(lock, std::chrono::seconds(10), [&] { return handedOver; }));
    }
    // Both references are set at this point, so finding them null later proves that the destructor
    // cleared them.
    EXPECT_NE(manager.Worker(), nullptr);
    EXPECT_NE(manager.ProgressBar(), nullptr);
    // Must be prepared before the reset, since the box comes up while the dialog is being
    // destroyed.
    boxes.Expect(AnswerOk, ExpectFailureBox);
    dialog.reset();
    // Puts the usual hook back for later tests. The one it replaces refers to locals of this test,
    // so it must not outlive them.
    platform::InstallQtSynchronize();

    EXPECT_EQ(manager.Worker(), nullptr);
    EXPECT_EQ(manager.ProgressBar(), nullptr);
    // Connected, the worker gets as far as its first command and no reply follows; not connected,
    // it fails before logging anything.
    EXPECT_EQ(log.lines,
              connected ? std::vector<std::string>{"PASS *****"} : std::vector<std::string>{});
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_FALSE(manager.IsLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(Dialog, DestroyedEarly, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Connected" : "NotConnected");
                         });

// The designed sizes are minimums; the layout may grow them for the texts, never shrink them.
TEST(ContactDialogForm, IsBuiltAtLeastAsDesignedAndItsTitlesFit) {
    CManager manager;
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    owner.show();
    {
        // The block ends the dialog's life early so that the manager's references can be checked
        // after it.
        TFContact dialog(&owner, ctRead, &manager);
        EXPECT_NE(manager.ProgressBar(), nullptr);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("FContact"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Proszę czekać..."));
        EXPECT_GE(dialog.width(), 234);
        EXPECT_GE(dialog.height(), 97);
        // Equal limits mean that the user cannot resize the dialog, even where it came out larger
        // than designed.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        EXPECT_FALSE(dialog.succeeded);

        QLabel* title = TitleOf(dialog);
        EXPECT_EQ(title->text(), QString::fromUtf8(exchangeTitle));
        EXPECT_EQ(title->pos(), QPoint(8, 8));
        EXPECT_GE(title->width(), 115);
        QProgressBar* bar = BarOf(dialog);
        EXPECT_EQ(bar->x(), 16);
        EXPECT_GE(bar->width(), 200);
        EXPECT_GE(bar->height(), 17);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        QPushButton* cancel = CancelOf(dialog);
        EXPECT_GE(cancel->width(), 75);
        EXPECT_GE(cancel->height(), 25);
        EXPECT_EQ(cancel->text(), QStringLiteral("Anuluj"));
        EXPECT_TRUE(cancel->isDefault());
        EXPECT_FALSE(cancel->icon().isNull());
        // bottom() is the last row inside a widget, so "less than" rules out any overlap: a title
        // at y 8 with height 13 ends in row 20, and the bar may start at 21.
        EXPECT_LT(title->geometry().bottom(), bar->y());
        EXPECT_LT(bar->geometry().bottom(), cancel->y());
        for (QWidget* control : {static_cast<QWidget*>(title), static_cast<QWidget*>(bar),
                                 static_cast<QWidget*>(cancel)}) {
            EXPECT_TRUE(dialog.rect().contains(control->geometry()))
                << control->objectName().toStdString();
        }
    }
    // Never shown: no worker was made, and the bar is no longer handed out.
    EXPECT_EQ(manager.ProgressBar(), nullptr);
    EXPECT_EQ(manager.Worker(), nullptr);
}

TEST(ContactDialogForm, GrowsWithALargerFontInsteadOfCuttingCaptions) {
    CManager manager;
    // Matched by index with allTitles; read stands for all the tasks that share the exchange
    // title.
    const uint8_t tasks[] = {ctLogin, ctRead, ctLogout};
    for (int points : {9, 12, 16}) {
        // Must be in force before the dialog is built, because the dialog is never shown here and
        // the checks read the sizes it got at construction.
        const FontScope font(points);
        for (size_t kind = 0; kind < std::size(tasks); ++kind) {
            SCOPED_TRACE(std::to_string(points) + " points, " + allTitles[kind]);
            TFContact dialog(nullptr, tasks[kind], &manager);
            QLabel* title = TitleOf(dialog);
            // The task's own title and the one shown once Anuluj is pressed.
            for (const char* text : {allTitles[kind], "Trwa przerywanie..."}) {
                // The advance is the text's width in pixels, and contentsRect() leaves out the
                // label's frame and margins, so this compares the text with the room it really
                // has.
                EXPECT_LE(title->fontMetrics().horizontalAdvance(QString::fromUtf8(text)),
                          title->contentsRect().width())
                    << text;
            }
            EXPECT_GE(title->height(), title->fontMetrics().height());
            QPushButton* cancel = CancelOf(dialog);
            // Caption and icon together are the least the button needs; its padding comes on top.
            EXPECT_GE(cancel->width(), cancel->fontMetrics().horizontalAdvance(cancel->text()) +
                                           cancel->iconSize().width());
            EXPECT_GE(cancel->height(), cancel->fontMetrics().height());
            QProgressBar* bar = BarOf(dialog);
            EXPECT_LT(title->geometry().bottom(), bar->y());
            EXPECT_LT(bar->geometry().bottom(), cancel->y());
            // Direct children only, because geometry() is relative to the parent and could not be
            // compared with the dialog's rectangle for deeper widgets.
            for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                EXPECT_TRUE(dialog.rect().contains(control->geometry()))
                    << control->objectName().toStdString();
            }
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        }
    }
}
