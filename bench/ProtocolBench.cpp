// How close a full read and write of the settings comes to the time its bytes need on the line:
// the exchange runs on a worker, and a Qt event loop on the main thread serves its hand-overs as
// the windows do.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchPort.h"
#include "Table.h"
#include "device/Cmanager.h"
#include "platform/TThread.h"
#include "platform/qt/QtSynchronize.h"

namespace {
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Keeps the lines and when the last one came.
class KeptLog : public ILogSink {
public:
    void AppendLine(const std::string& line) override {
        lines.push_back(line);
        lastAt = Clock::now();
    }
    std::vector<std::string> lines;
    Clock::time_point lastAt;
};

class Bar : public IProgressBar {
public:
    void StepBy(int amount) override { position += amount; }
    int position = 0;
};

// One operation on a worker of its own; it times the operation itself, from inside, so the
// thread's start and end are not counted.
class Task : public TThread {
public:
    Task(CManager& manager, std::function<bool()> body, QEventLoop& loop)
        : manager(manager), body(std::move(body)), loop(loop) {
        manager.SetWorker(this);
    }
    ~Task() override {
        WaitFor();
        manager.SetWorker(nullptr);
    }
    Seconds elapsed{};

protected:
    void Execute() override {
        const Clock::time_point start = Clock::now();
        ReturnValue = body() ? 1 : 0;
        elapsed = Clock::now() - start;
        QMetaObject::invokeMethod(
            &loop, [this] { loop.quit(); }, Qt::QueuedConnection);
    }

private:
    CManager& manager;
    std::function<bool()> body;
    QEventLoop& loop;
};

struct Outcome {
    bool done = false;
    Seconds elapsed{};
    Seconds closingQuiet{}; // from the last reply taken to the write's end
};

Outcome RunTask(CManager& manager, std::function<bool()> body) {
    QEventLoop loop;
    Task task(manager, std::move(body), loop);
    task.Resume();
    loop.exec();
    const bool done = task.WaitFor() == 1;
    return {done, task.elapsed};
}

class Bench {
public:
    Bench() {
        manager.SetLogSink(&log);
        manager.SetProgressBar(&bar);
    }
    ~Bench() { manager.Disconnect(); }

    bool Ready() const { return port.Ready(); }
    sim::LocatorSim& Sim() { return port.Sim(); }

    // `pacing` 0 lets the simulator answer at once.
    bool Connect(int baud, int pacing) {
        manager.Disconnect();
        Sim().SetPacing(pacing);
        CConnOptions options;
        options.baudRate = baud;
        std::string report;
        return manager.SetOptions(options) && manager.Connect() &&
               RunTask(manager, [&] { return manager.Login(report); }).done;
    }

    // A read and a write, each on a worker of its own; false on any failure or refusal.
    Outcome Cycle() {
        Sim().ClearReceived();
        log.lines.clear();
        std::string report;
        const Outcome read = RunTask(manager, [&] { return manager.ReadAll(report); });
        const Outcome write = RunTask(manager, [&] { return manager.WriteAll(report); });
        return {read.done && write.done && report.empty(), read.elapsed + write.elapsed};
    }

    // The same on this thread, with no worker and so no hand-over at all: each line is logged
    // as it is taken, so the last one marks the last reply of the write.
    Outcome CycleHere() {
        Sim().ClearReceived();
        log.lines.clear();
        std::string report;
        const Clock::time_point start = Clock::now();
        const bool done = manager.ReadAll(report) && manager.WriteAll(report);
        const Clock::time_point end = Clock::now();
        return {done && report.empty(), end - start, end - log.lastAt};
    }

    size_t WireBytes() { return Sim().ReceivedBytes().size() + Sim().SentBytes().size(); }
    size_t Exchanges() const { return log.lines.size() / 2; }

    CManager manager;

private:
    bench::BenchPort port;
    KeptLog log;
    Bar bar;
};

struct PacedRun {
    std::vector<double> ratios;
    std::vector<double> closingQuietMs;
    // What an exchange takes beyond its bytes, the closing quiet check left out.
    std::vector<double> beyondWireUs;
    double lastElapsedMs = 0;
    double lastWireMs = 0;

    std::string Measured() const {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%.4f (median of %zu; %.4f to %.4f; last %.1f ms for %.1f ms of wire)",
                      bench::Median(ratios), ratios.size(),
                      *std::min_element(ratios.begin(), ratios.end()),
                      *std::max_element(ratios.begin(), ratios.end()), lastElapsedMs, lastWireMs);
        return text;
    }
};

bool Add(Bench& bench, int baud, const Outcome& cycle, PacedRun& run) {
    if (!cycle.done)
        return false;
    const double wire = double(bench.WireBytes()) * bench::BitsPerByte / baud;
    run.ratios.push_back(cycle.elapsed.count() / wire);
    run.closingQuietMs.push_back(cycle.closingQuiet.count() * 1e3);
    if (bench.Exchanges() > 0)
        run.beyondWireUs.push_back((cycle.elapsed.count() - wire - cycle.closingQuiet.count()) *
                                   1e6 / double(bench.Exchanges()));
    run.lastElapsedMs = cycle.elapsed.count() * 1e3;
    run.lastWireMs = wire * 1e3;
    return true;
}

std::string WorkerRowName(int baud) {
    return "Read and write at " + std::to_string(baud) + " baud: elapsed / wire time";
}

// Elapsed over wire time that the manager on its worker may take.
constexpr double AllowedRatio = 1.02;

// The same read and write on workers and on the main thread alone, taken in turn so that both
// meet the machine in the same state: what the hand-overs add is the difference. Where the main
// thread alone takes more than the target allows, the target is restated against it.
bool PacedRowsInTurn(Bench& bench, int baud, int repeats) {
    if (!bench.Connect(baud, baud))
        return false;
    PacedRun onWorkers, here;
    for (int i = 0; i < repeats; ++i)
        if (!Add(bench, baud, bench.Cycle(), onWorkers) ||
            !Add(bench, baud, bench.CycleHere(), here))
            return false;
    const double floor = bench::Median(here.ratios);
    const bool restated = floor > AllowedRatio;
    const double allowed = restated ? AllowedRatio * floor : AllowedRatio;
    bench::Row(WorkerRowName(baud), onWorkers.Measured(),
               restated ? bench::Format("<= %.4f", allowed) +
                              bench::Format(" (%.2f x the main thread alone)", AllowedRatio)
                        : bench::Format("<= %.2f", AllowedRatio),
               bench::Median(onWorkers.ratios) <= allowed);
    bench::Row("The same at " + std::to_string(baud) +
                   " baud on the main thread alone, with no hand-over, taken in turn",
               here.Measured(), "");
    // Every write ends on a quiet line; the rows above hold it on both sides.
    bench::Row(
        "The write's closing quiet check at " + std::to_string(baud) +
            " baud: its last reply to its end, on the main thread alone",
        bench::Format("%.1f ms (median; ", bench::Median(here.closingQuietMs)) +
            bench::Format("the rule's quiet time %.0f ms); ", CManager::QuietMilliseconds(baud)) +
            bench::Format("beside it, %.0f us an exchange beyond its bytes",
                          bench::Median(here.beyondWireUs)),
        "");
    return true;
}

// One hand-over right after another, as the reply, the progress step and the next command of an
// exchange follow each other, and one after the UI thread has had time to fall asleep.
void HandOverRows(Bench& bench, int count) {
    const Outcome steps = RunTask(bench.manager, [&] {
        for (int i = 0; i < count; ++i)
            bench.manager.StepProgress(0);
        return true;
    });
    bench::Row("One hand-over to the UI thread's event loop, right after another",
               bench::Format("%.1f us (mean of ", steps.elapsed.count() * 1e6 / count) +
                   std::to_string(count) + ")",
               "");
    std::vector<double> apart;
    RunTask(bench.manager, [&] {
        for (int i = 0; i < count / 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const Clock::time_point start = Clock::now();
            bench.manager.StepProgress(0);
            apart.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        return true;
    });
    bench::Row("One hand-over 1 ms after the last, median",
               bench::Format("%.1f us (of ", bench::Median(apart)) + std::to_string(apart.size()) +
                   ")",
               "");
}

// The floor under every exchange on this machine: how long one thread takes to wake another and
// be woken back, directly and through a pseudo-terminal, whose writes the kernel hands to the other
// side on a worker thread of its own.
double MedianRoundTripUs(const std::function<void()>& ping, int count) {
    std::vector<double> trips;
    for (int i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        ping();
        trips.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return bench::Median(trips);
}

void WakeUpRows(int count) {
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;
    std::thread partner([&] {
        for (int i = 0; i < count; ++i) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return turn == 1; });
            turn = 0;
            changed.notify_all();
        }
    });
    const double direct = MedianRoundTripUs(
        [&] {
            std::unique_lock lock(mutex);
            turn = 1;
            changed.notify_all();
            changed.wait(lock, [&] { return turn == 0; });
        },
        count);
    partner.join();
    bench::Row("Round trip between two threads (condition variable), median",
               bench::Format("%.1f us", direct), "");

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return;
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        close(master);
        return;
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    auto await = [](int fd) {
        pollfd readable{fd, POLLIN, 0};
        char byte = 0;
        return poll(&readable, 1, 1000) == 1 && read(fd, &byte, 1) == 1;
    };
    std::thread echo([&] {
        for (int i = 0; i < count && await(master); ++i)
            if (write(master, "x", 1) != 1)
                break;
    });
    bool failed = false;
    const double throughPty = MedianRoundTripUs(
        [&] { failed = failed || write(slave, "x", 1) != 1 || !await(slave); }, count);
    echo.join();
    close(slave);
    close(master);
    if (!failed)
        bench::Row("Round trip of one byte through a pseudo-terminal and back, median",
                   bench::Format("%.1f us", throughPty), "");
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::InstallQtSynchronize();
    Bench bench;
    if (!bench.Ready()) {
        std::fprintf(stderr, "bench_protocol: cannot start the simulated locator\n");
        return 1;
    }
    const struct {
        int baud;
        int repeats;
    } runs[] = {{2400, 3}, {9600, 5}, {38400, 15}};
    for (const auto& run : runs) {
        if (!PacedRowsInTurn(bench, run.baud, run.repeats)) {
            std::fprintf(stderr, "bench_protocol: the paced run at %d baud failed\n", run.baud);
            return 1;
        }
    }
    HandOverRows(bench, 20000);
    WakeUpRows(2000);
    return 0;
}
