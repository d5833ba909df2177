// How close a full read and write of the settings comes to the time its bytes need on the line:
// the exchange runs on a worker, and a Qt event loop on the main thread serves its hand-overs as
// the windows do.
#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchPort.h"
#include "Cmanager.h"
#include "QtSynchronize.h"
#include "TThread.h"
#include "Table.h"

namespace {
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int BitsPerByte = 10; // start bit, eight data bits, stop bit

class KeptLog : public ILogSink {
public:
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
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

    size_t WireBytes() { return Sim().ReceivedBytes().size() + Sim().SentBytes().size(); }
    size_t Exchanges() const { return log.lines.size() / 2; }

    CManager manager;

private:
    bench::BenchPort port;
    KeptLog log;
    Bar bar;
};

bool PacedRows(Bench& bench, int baud, int repeats) {
    if (!bench.Connect(baud, baud))
        return false;
    std::vector<double> ratios;
    double elapsedMs = 0;
    double wireMs = 0;
    for (int i = 0; i < repeats; ++i) {
        const Outcome cycle = bench.Cycle();
        if (!cycle.done)
            return false;
        const double wire = double(bench.WireBytes()) * BitsPerByte / baud;
        ratios.push_back(cycle.elapsed.count() / wire);
        elapsedMs = cycle.elapsed.count() * 1e3;
        wireMs = wire * 1e3;
    }
    const double ratio = bench::Median(ratios);
    char measured[160];
    std::snprintf(measured, sizeof measured,
                  "%.4f (median of %d; %.4f to %.4f; last %.1f ms for %.1f ms of wire)", ratio,
                  repeats, *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), elapsedMs, wireMs);
    bench::Row("Read and write at " + std::to_string(baud) + " baud: elapsed / wire time", measured,
               "<= 1.02", ratio <= 1.02);
    return true;
}

// What an exchange costs beside its bytes: the same read and write with no pacing.
bool FixedCostRow(Bench& bench, int cycles) {
    if (!bench.Connect(38400, 0))
        return false;
    std::vector<double> perExchange;
    for (int i = 0; i < cycles; ++i) {
        const Outcome cycle = bench.Cycle();
        if (!cycle.done || bench.Exchanges() == 0)
            return false;
        perExchange.push_back(cycle.elapsed.count() * 1e6 / double(bench.Exchanges()));
    }
    bench::Row("Cost of one exchange beside its bytes (no pacing)",
               bench::Format("%.0f us (median of ", bench::Median(perExchange)) +
                   std::to_string(cycles) + " reads and writes)",
               "");
    return true;
}

void HandOverRow(Bench& bench, int count) {
    const Outcome steps = RunTask(bench.manager, [&] {
        for (int i = 0; i < count; ++i)
            bench.manager.StepProgress(0);
        return true;
    });
    bench::Row("One hand-over to the UI thread's event loop",
               bench::Format("%.1f us (mean of ", steps.elapsed.count() * 1e6 / count) +
                   std::to_string(count) + ")",
               "");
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
    } runs[] = {{2400, 3}, {9600, 5}, {38400, 9}};
    for (const auto& run : runs) {
        if (!PacedRows(bench, run.baud, run.repeats)) {
            std::fprintf(stderr, "bench_protocol: the paced run at %d baud failed\n", run.baud);
            return 1;
        }
    }
    if (!FixedCostRow(bench, 50)) {
        std::fprintf(stderr, "bench_protocol: the unpaced run failed\n");
        return 1;
    }
    HandOverRow(bench, 20000);
    return 0;
}
