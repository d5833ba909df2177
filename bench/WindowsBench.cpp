// The windows under measurement, offscreen: how long the UI thread is ever kept from its events
// during a connect, read, write and disconnect and while a mebibyte reply arrives, how soon a
// progress dialog closes after its worker, what a wait on a silent device costs, and what the log
// page costs per line.
//   bench_windows responsiveness | idle | wire | log | mebibyte
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "BenchPort.h"
#include "Table.h"
#include "exchange/FormContact.h"
#include "platform/MessageBox.h"
#include "platform/TThread.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSynchronize.h"
#include "ui/FormMain.h"

namespace {
using Clock = std::chrono::steady_clock;

double CpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Answers every box at once as a user who agrees would, and counts them.
class BoxAnswerer {
public:
    BoxAnswerer() {
        previous =
            platform::SetBoxHandler([this](const std::string&, const std::string&, unsigned flags) {
                ++count;
                return (flags & platform::BoxButtonMask) == platform::BoxYesNo ? platform::AnswerYes
                                                                               : platform::AnswerOk;
            });
    }
    ~BoxAnswerer() { platform::SetBoxHandler(previous); }
    int count = 0;

private:
    platform::BoxHandler previous;
};

// The hand-over wake-up of the program (a queued call that runs the queue), which also notes
// when a worker last called it: a worker's very last act is this call, after it has ended.
class NotingWakeUp {
public:
    NotingWakeUp() {
        platform::InstallQtSynchronize();
        QCoreApplication* application = QCoreApplication::instance();
        TThread::SetWakeHook([this, application] {
            if (!TThread::IsMainThread()) {
                const Clock::rep now = Clock::now().time_since_epoch().count();
                Clock::rep none = 0;
                first.compare_exchange_strong(none, now);
                last.store(now);
            }
            if (afterSilence.load())
                Silence().End();
            QMetaObject::invokeMethod(application, &TThread::CheckSynchronize,
                                      Qt::QueuedConnection);
        });
    }
    ~NotingWakeUp() { TThread::SetWakeHook({}); }

    Clock::time_point LastWorkerCall() const {
        return Clock::time_point(Clock::duration(last.load()));
    }
    // The first call since Forget: a task's first log line, handed over before its first write.
    Clock::time_point FirstWorkerCall() const {
        return Clock::time_point(Clock::duration(first.load()));
    }
    void Forget() { first.store(0); }

    // The stretch from a command that the device leaves unanswered to the worker's next hand-over.
    struct Stretch {
        std::mutex mutex;
        bool begun = false;
        bool ended = false;
        Clock::time_point wallStart, wallEnd;
        double cpuStart = 0, cpuEnd = 0;
        void Begin() {
            std::lock_guard lock(mutex);
            cpuStart = CpuSeconds();
            wallStart = Clock::now();
            begun = true;
        }
        void End() {
            std::lock_guard lock(mutex);
            if (!begun || ended)
                return;
            cpuEnd = CpuSeconds();
            wallEnd = Clock::now();
            ended = true;
        }
    };
    static Stretch& Silence() {
        static Stretch stretch;
        return stretch;
    }
    std::atomic<bool> afterSilence{false};

private:
    std::atomic<Clock::rep> first{0};
    std::atomic<Clock::rep> last{0};
};

// Notes when each progress dialog closes, against the worker's last call before it.
class DialogWatch : public QObject {
public:
    explicit DialogWatch(const NotingWakeUp& wakeUp) : wakeUp(wakeUp) {
        qApp->installEventFilter(this);
    }
    std::vector<double> closeDelaysMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && qobject_cast<TFContact*>(watched) != nullptr)
            closeDelaysMs.push_back(bench::Ms(Clock::now() - wakeUp.LastWorkerCall()));
        return false;
    }

private:
    const NotingWakeUp& wakeUp;
};

// The longest time between two ticks of a 5 ms timer on the UI thread.
class TickGaps : public QObject {
public:
    TickGaps() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [this] {
            const Clock::time_point now = Clock::now();
            if (ticks > 0)
                longest = std::max(longest, now - previous);
            previous = now;
            ++ticks;
        });
    }
    void Start() { timer.start(); }
    void Stop() { timer.stop(); }
    Clock::duration longest{};
    long ticks = 0;

private:
    QTimer timer;
    Clock::time_point previous;
};

int Responsiveness() {
    NotingWakeUp wakeUp;
    BoxAnswerer boxes;
    bench::BenchPort port;
    if (!port.Ready())
        return 1;
    port.Sim().SetPacing(9600);
    TFMain window;
    window.show();
    DialogWatch dialogs(wakeUp);
    TickGaps gaps;
    constexpr int rounds = 3;
    int connected = 0;
    QTimer::singleShot(0, [&] {
        gaps.Start();
        for (int round = 0; round < rounds; ++round) {
            window.MMMainConnectClick();
            if (!window.findChild<QAction*>(QStringLiteral("MMMainDisconnect"))->isEnabled())
                break;
            ++connected;
            window.MMMainWriteClick();
            window.MMMainDisconnectClick();
        }
        gaps.Stop();
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (connected != rounds || boxes.count != 0 || dialogs.closeDelaysMs.empty()) {
        std::fprintf(stderr,
                     "bench_windows: the flows did not run as expected (%d of %d rounds, "
                     "%d boxes)\n",
                     connected, rounds, boxes.count);
        return 1;
    }
    const double gap = bench::Ms(gaps.longest);
    bench::Row("Longest gap between ticks of a 5 ms timer, " + std::to_string(rounds) +
                   " x (connect, read, write, disconnect) at 9600 baud",
               bench::Format("%.1f ms", gap) + " (" + std::to_string(gaps.ticks) + " ticks)",
               "<= 16 ms", gap <= 16);
    const double slowest =
        *std::max_element(dialogs.closeDelaysMs.begin(), dialogs.closeDelaysMs.end());
    bench::Row("Worker's end to its progress dialog closed, slowest of " +
                   std::to_string(dialogs.closeDelaysMs.size()),
               bench::Format("%.1f ms", slowest) +
                   bench::Format(" (median %.1f ms)", bench::Median(dialogs.closeDelaysMs)),
               "<= 116 ms", slowest <= 116);
    return 0;
}

// Closes each message box that comes up, 20 ms after it is shown, as a quick user would. Timed
// from the box's own show: a timer started at the press would fire while the reply is still
// arriving, find no box, and leave the box that comes later open for ever.
class BoxCloser : public QObject {
public:
    BoxCloser() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show && !event->spontaneous()) {
            ++shown;
            QTimer::singleShot(20, box, [box] {
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        }
        return false;
    }
};

// A read whose first reply is a mebibyte ending in CR LF, sent as fast as the line takes it: the
// longest time the UI thread is kept from its events while the reply arrives and the box about
// it shows. The real message box is used, so that its text is in the measurement.
int Mebibyte() {
    // The benchmark must end on its own whatever happens: a box left open would wait for ever.
    alarm(120);
    NotingWakeUp wakeUp;
    platform::InstallQtMessageBox();
    bench::BenchPort port;
    if (!port.Ready())
        return 1;
    TFMain window;
    window.show();
    BoxCloser closer;
    TickGaps gaps;
    bool connected = false;
    double readMs = 0;
    QTimer::singleShot(0, [&] {
        window.MMMainConnectClick();
        connected = window.findChild<QAction*>(QStringLiteral("MMMainDisconnect"))->isEnabled();
        if (connected) {
            port.Sim().SetReply("GANM", std::string(std::size_t{1} << 20, 'x') + "\r\n");
            gaps.Start();
            const Clock::time_point start = Clock::now();
            window.MMMainReadClick();
            readMs = bench::Ms(Clock::now() - start);
            gaps.Stop();
        }
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (!connected || closer.shown == 0) {
        std::fprintf(stderr,
                     "bench_windows: the mebibyte read did not run as expected (%d boxes)\n",
                     closer.shown);
        return 1;
    }
    const double gap = bench::Ms(gaps.longest);
    bench::Row("Longest gap between ticks of a 5 ms timer while a 1 MiB reply arrives unpaced and "
               "its box shows (closed 20 ms after it shows)",
               bench::Format("%.1f ms", gap) + bench::Format(" (read %.0f ms, ", readMs) +
                   std::to_string(closer.shown) + " box" + (closer.shown == 1 ? "" : "es") + ")",
               "< 100 ms", gap < 100);
    return 0;
}

// Reads and writes through the windows' commands with the log page in view, so that the log's
// painting and the progress dialogs are in the way; the time is the workers' own, from a task's
// first log line to the worker's end, so the dialogs' polls are not counted.
int Wire() {
    constexpr int baud = 38400;
    constexpr int repeats = 5;
    NotingWakeUp wakeUp;
    BoxAnswerer boxes;
    bench::BenchPort port;
    if (!port.Ready())
        return 1;
    port.Sim().SetPacing(baud);
    TFMain window;
    window.show();
    window.findChild<QTabWidget*>(QStringLiteral("PCMain"))->setCurrentIndex(0);
    CConnOptions options = window.Manager().Options();
    options.baudRate = baud;
    std::vector<double> ratios;
    QTimer::singleShot(0, [&] {
        if (window.Manager().SetOptions(options))
            window.MMMainConnectClick();
        for (int i = 0; i < repeats &&
                        window.findChild<QAction*>(QStringLiteral("MMMainDisconnect"))->isEnabled();
             ++i) {
            port.Sim().ClearReceived();
            wakeUp.Forget();
            window.MMMainReadClick();
            double elapsed = bench::Ms(wakeUp.LastWorkerCall() - wakeUp.FirstWorkerCall());
            wakeUp.Forget();
            window.MMMainWriteClick();
            elapsed += bench::Ms(wakeUp.LastWorkerCall() - wakeUp.FirstWorkerCall());
            const size_t bytes = port.Sim().ReceivedBytes().size() + port.Sim().SentBytes().size();
            ratios.push_back(elapsed / (double(bytes) * bench::BitsPerByte * 1e3 / baud));
        }
        window.MMMainDisconnectClick();
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (ratios.size() != repeats || boxes.count != 0) {
        std::fprintf(stderr, "bench_windows: the reads and writes did not run as expected\n");
        return 1;
    }
    bench::Row("Read and write through the windows, log page in view, at 38400 baud: elapsed / "
               "wire time",
               bench::Format("%.4f (median of ", bench::Median(ratios)) + std::to_string(repeats) +
                   ")",
               "");
    return 0;
}

int Idle() {
    NotingWakeUp wakeUp;
    BoxAnswerer boxes;
    NotingWakeUp::Stretch& silence = NotingWakeUp::Silence();
    bench::BenchPort port([&](const std::string& line, bool received) {
        if (received && line.rfind("PASS ", 0) == 0) {
            silence.Begin();
            wakeUp.afterSilence.store(true);
        }
    });
    if (!port.Ready())
        return 1;
    port.Sim().SetFault("PASS", sim::Fault::Silent, false);
    TFMain window;
    window.show();
    QTimer::singleShot(0, [&] {
        window.MMMainConnectClick();
        QCoreApplication::quit();
    });
    QApplication::exec();
    std::lock_guard lock(silence.mutex);
    // The refused login shows the worker's box and then the window's.
    if (!silence.ended || boxes.count != 2) {
        std::fprintf(stderr, "bench_windows: the silent login did not run as expected\n");
        return 1;
    }
    const double wall = bench::Ms(silence.wallEnd - silence.wallStart);
    const double cpu = (silence.cpuEnd - silence.cpuStart) * 1e3;
    const double share = cpu / wall * 100;
    bench::Row("CPU of the whole process while the worker waits out the read timeout",
               bench::Format("%.2f %% of one core", share) + bench::Format(" (%.1f ms", cpu) +
                   bench::Format(" in %.0f ms)", wall),
               "< 1 %", share < 1);
    return 0;
}

long ResidentBytes() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Lines as a read logs them: each command, then its reply with CR LF.
const std::vector<std::string>& ReadLines() {
    static const std::vector<std::string> lines = {"GANM",   "10 1 0 0\r\n",
                                                   "GBND 0", "10 N 54 50 0.000\r\n",
                                                   "GBND 1", "10 N 49 0 0.000\r\n",
                                                   "GBND 2", "10 E 14 7 0.000\r\n",
                                                   "GBND 3", "10 E 24 9 0.000\r\n",
                                                   "GNMK",   "10 111111111\r\n",
                                                   "GNUM 0", "10 48600100200\r\n",
                                                   "GNUM 1", "10 \r\n",
                                                   "GNUM 2", "10 \r\n",
                                                   "GTBN",   "10 300\r\n",
                                                   "GTPM",   "10 1 0 9600\r\n"};
    return lines;
}

// One run in a process of its own, so that what an earlier run freed does not hide growth.
int LogRun(long count) {
    TFMain window;
    window.show();
    window.findChild<QTabWidget*>(QStringLiteral("PCMain"))->setCurrentIndex(0);
    QCoreApplication::processEvents();
    const std::vector<std::string>& lines = ReadLines();
    const long before = ResidentBytes();
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < count; ++i) {
        window.AppendLine(lines[static_cast<size_t>(i) % lines.size()]);
        // Each line onto the page and painted on its own: the most the page can be asked to do.
        window.FlushLog();
        QCoreApplication::processEvents();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    const long grown = ResidentBytes() - before;
    if (window.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->blockCount() < count)
        return 1;
    std::printf("%ld %.6f %.6f %ld\n", count, seconds, cpu, grown);
    return 0;
}

struct LogFigures {
    long count = 0;
    double seconds = 0;
    double cpu = 0; // of the UI thread
    long grown = 0;
};

bool RunLogChild(const char* self, long count, LogFigures& figures) {
    const std::string command = std::string(self) + " log-run " + std::to_string(count);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    const bool read = std::fscanf(child, "%ld %lf %lf %ld", &figures.count, &figures.seconds,
                                  &figures.cpu, &figures.grown) == 4;
    return pclose(child) == 0 && read && figures.count == count;
}

int Log() {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    LogFigures small, large;
    if (!RunLogChild(self, 10000, small) || !RunLogChild(self, 100000, large)) {
        std::fprintf(stderr, "bench_windows: a log run failed\n");
        return 1;
    }
    auto perLine = [](double seconds, const LogFigures& run) {
        return seconds * 1e6 / double(run.count);
    };
    // The UI thread's own time: the wall time moves with how soon the machine wakes the threads
    // that Qt's painting hands work to, and that is no cost of the log's length.
    const double ratio = perLine(large.cpu, large) / perLine(small.cpu, small);
    bench::Row("Log page: UI thread's time per line of 100 000 lines over that of 10 000",
               bench::Format("%.2f", ratio) +
                   bench::Format(" (%.0f us", perLine(large.cpu, large)) +
                   bench::Format(" against %.0f us a line;", perLine(small.cpu, small)) +
                   bench::Format(" elapsed %.0f us", perLine(large.seconds, large)) +
                   bench::Format(" against %.0f us)", perLine(small.seconds, small)),
               "<= 1.5", ratio <= 1.5);
    bench::Row("Log page: memory per line (resident growth over 100 000 lines)",
               bench::Format("%.0f bytes", double(large.grown) / double(large.count)), "");
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "log")
        return Log();
    QApplication application(argc, argv);
    if (mode == "responsiveness")
        return Responsiveness();
    if (mode == "idle")
        return Idle();
    if (mode == "wire")
        return Wire();
    if (mode == "mebibyte")
        return Mebibyte();
    if (mode == "log-run" && argc > 2)
        return LogRun(std::atol(argv[2]));
    std::fprintf(stderr, "usage: bench_windows responsiveness | idle | wire | log | mebibyte\n");
    return 2;
}
