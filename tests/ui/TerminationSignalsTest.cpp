// A stop request from the system ends the program in every phase of its work: idle, while an
// exchange waits for the device, and while a box is up; nothing new starts after it, no box waits
// for a click, and the event loop ends with the normal exit code.
#include "MainWindowFixture.h"

#include "TerminationSignals.h"
#include "exchange/FormContact.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#ifdef _WIN32
#include "WineSkip.h"

// Windows ends a window program through its window messages; there are no stop signals to catch.
TEST(TerminationSignals, StopSignals) {
    NUVAR_SKIP_UNDER_WINE("SIGTERM, SIGINT and SIGHUP are POSIX signals");
}
#else
namespace {

constexpr std::array<int, 3> stopSignals = {SIGTERM, SIGINT, SIGHUP};
// Far longer than a stopped exchange takes.
constexpr int watchdogMs = 20000;

// Sets how a signal is taken while it lives and puts the previous way back: a test runner may
// have started the tests with some signals ignored.
class Disposition {
public:
    Disposition(int signal, void (*handler)(int)) : signal(signal) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &previous);
    }
    ~Disposition() { sigaction(signal, &previous, nullptr); }
    Disposition(const Disposition&) = delete;
    Disposition& operator=(const Disposition&) = delete;

private:
    int signal;
    struct sigaction previous {};
};

bool IsIgnored(int signal) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

// Runs the event loop as the program does; gives its exit code, or 99 from the watchdog.
int RunEventLoop() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(watchdogMs);
    return QApplication::exec();
}

bool BoxIsUp() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
}

int VisibleBoxes() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    return count;
}

enum class Phase { Idle, Login, Read, BoxUp, Write };

const char* NameOf(Phase phase) {
    switch (phase) {
    case Phase::Idle:
        return "Idle";
    case Phase::Login:
        return "Login";
    case Phase::Read:
        return "Read";
    case Phase::BoxUp:
        return "BoxUp";
    case Phase::Write:
        return "Write";
    }
    return "";
}

const char* NameOfSignal(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
}

class StopRequest : public MainWindowTest,
                    public ::testing::WithParamInterface<std::tuple<Phase, int>> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        for (int signal : stopSignals)
            defaults.emplace_back(std::make_unique<Disposition>(signal, SIG_DFL));
        Sim().SetStreamInterval(10);
        // Shown, as in the program: a quit that asks the windows to close meets it.
        window->show();
    }

    void TearDown() override {
        MainWindowTest::TearDown();
        defaults.clear();
    }

    // Raises `signal` once `reached` holds, looked at from the event loop.
    void RaiseWhen(int signal, std::function<bool()> reached) {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this, signal, reached] {
            if (!reached())
                return;
            poll.stop();
            std::raise(signal);
        });
        poll.start();
    }

    bool SentIncludes(const std::string& line) const {
        const std::vector<std::string> sent = Sent();
        return std::find(sent.begin(), sent.end(), line + "\r\n") != sent.end();
    }

    std::vector<std::unique_ptr<Disposition>> defaults;
    QTimer poll;
};

TEST_P(StopRequest, EndsTheProgramWithExitCodeZero) {
    const auto [phase, signal] = GetParam();
    const std::string password = CConnOptions::DefaultPassword();
    if (phase == Phase::Write)
        ConnectAndRead();
    const TerminationSignals stopRequests;
    // A reply to the command of the phase that never ends: only the stop request ends the task.
    const std::vector<std::pair<Phase, const char*>> endlessReply = {
        {Phase::Login, "PASS"}, {Phase::Read, "GBND 1"}, {Phase::Write, "STBN"}};
    for (const auto& [when, command] : endlessReply)
        if (when == phase)
            Sim().SetFault(command, sim::Fault::Stream);
    if (phase == Phase::BoxUp) {
        // A refusal in the read: the worker waits on its warning box, a real one.
        Sim().SetFault("GNMK", sim::Fault::Refuse);
        platform::InstallQtMessageBox();
    }

    QTimer::singleShot(0, window.get(), [this, phase = phase] {
        if (phase == Phase::Write)
            Form().BBSave->click();
        else if (phase != Phase::Idle)
            Form().MMMainConnect->trigger();
    });
    switch (phase) {
    case Phase::Idle:
        RaiseWhen(signal, [] { return true; });
        break;
    case Phase::Login:
        RaiseWhen(signal, [this, password] { return SentIncludes("PASS " + password); });
        break;
    case Phase::Read:
        RaiseWhen(signal, [this] { return SentIncludes("GBND 1"); });
        break;
    case Phase::BoxUp:
        RaiseWhen(signal, BoxIsUp);
        break;
    case Phase::Write:
        RaiseWhen(signal, [this] { return SentIncludes("STBN 300"); });
        break;
    }

    EXPECT_EQ(RunEventLoop(), 0);
    EXPECT_TRUE(TerminationSignals::Requested());
    for (const TFContact* dialog : window->findChildren<TFContact*>())
        EXPECT_FALSE(dialog->isVisible()) << "the worker's dialog is closed";
    EXPECT_EQ(VisibleBoxes(), 0);
    EXPECT_TRUE(boxes.Boxes().empty()) << "boxes after the stop request are answered unseen";
    const std::vector<std::string> readLines = {
        "GANM\r\n",   "GBND 0\r\n", "GBND 1\r\n", "GBND 2\r\n", "GBND 3\r\n", "GNMK\r\n",
        "GNUM 0\r\n", "GNUM 1\r\n", "GNUM 2\r\n", "GTBN\r\n",   "GTPM\r\n"};
    std::vector<std::string> expected = {"PASS " + password + "\r\n"};
    switch (phase) {
    case Phase::Idle:
        expected.clear();
        break;
    case Phase::Login:
        break;
    case Phase::Read:
        expected.insert(expected.end(), readLines.begin(), readLines.begin() + 3);
        break;
    case Phase::BoxUp:
        expected.insert(expected.end(), readLines.begin(), readLines.end());
        break;
    case Phase::Write:
        // The write stops at the command the device left unanswered.
        expected = Sent();
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected.front(), "SANM 100\r\n");
        EXPECT_EQ(expected.back(), "STBN 300\r\n");
        break;
    }
    EXPECT_EQ(Sent(), expected) << "nothing starts after the stop request";
    EXPECT_EQ(Manager().IsConnected(), phase != Phase::Idle && phase != Phase::Login);
}

INSTANTIATE_TEST_SUITE_P(EveryPhaseAndSignal, StopRequest,
                         ::testing::Combine(::testing::Values(Phase::Idle, Phase::Login,
                                                              Phase::Read, Phase::BoxUp,
                                                              Phase::Write),
                                            ::testing::ValuesIn(stopSignals)),
                         [](const auto& info) {
                             return std::string(NameOf(std::get<0>(info.param))) +
                                    NameOfSignal(std::get<1>(info.param));
                         });

TEST(TerminationSignals, LaterBoxesAreAnsweredAsWithNoBoxAtAll) {
    const Disposition term(SIGTERM, SIG_DFL);
    MessageBoxRecorder recorder;
    const TerminationSignals stopRequests;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(RunEventLoop(), 0);
    EXPECT_EQ(platform::ShowBox("a", "b", platform::BoxYesNo | platform::BoxIconQuestion),
              platform::AnswerNo);
    EXPECT_EQ(platform::ShowBox("a", "b", platform::BoxOk | platform::BoxIconError),
              platform::AnswerOk);
    EXPECT_TRUE(recorder.Boxes().empty());
}

// As under nohup: a signal the program was started with ignored stays ignored, the others work.
TEST(TerminationSignals, SignalIgnoredAtStartStaysIgnored) {
    const Disposition hangUp(SIGHUP, SIG_IGN);
    const Disposition term(SIGTERM, SIG_DFL);
    {
        const TerminationSignals stopRequests;
        EXPECT_TRUE(IsIgnored(SIGHUP));
        std::raise(SIGHUP);
        EXPECT_FALSE(TerminationSignals::Requested());
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        EXPECT_EQ(RunEventLoop(), 0);
        EXPECT_TRUE(TerminationSignals::Requested());
    }
    EXPECT_TRUE(IsIgnored(SIGHUP));
    EXPECT_FALSE(IsIgnored(SIGTERM));
}

} // namespace
#endif
