// How close a full read and write of the settings comes to the time the bytes need on the line,
// with the exchange on a worker and the main thread serving its hand-overs as the windows do.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Cmanager.h"
#include "LocatorSim.h"
#include "PortMap.h"
#include "TThread.h"

namespace {
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int BitsPerByte = 10; // start bit, eight data bits, stop bit

// The log page: keeps the lines, and counts the bytes of the replies that came in.
class CountingLog : public ILogSink {
public:
    void AppendLine(const std::string& line) override {
        if (lines.size() % 2 == 1)
            replyBytes += line.size();
        lines.push_back(line);
    }
    std::vector<std::string> lines;
    size_t replyBytes = 0;
};

class Bar : public IProgressBar {
public:
    void StepBy(int amount) override { position += amount; }
    int position = 0;
};

// The main thread's event loop: sleeps until a worker queues a hand-over or ends.
class MainLoop {
public:
    MainLoop() {
        TThread::SetWakeHook([this] {
            {
                std::lock_guard lock(mutex);
                woken = true;
            }
            wake.notify_one();
        });
    }
    ~MainLoop() { TThread::SetWakeHook({}); }

    void RunUntilEnded(const TThread& worker) {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return woken; });
                woken = false;
            }
            TThread::CheckSynchronize();
            uint32_t code = 0;
            if (worker.GetExitCode(code) && code != TThread::StillActive)
                return;
        }
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
};

class Task : public TThread {
public:
    Task(CManager& manager, std::function<bool()> body) : manager(manager), body(std::move(body)) {
        manager.SetWorker(this);
    }
    ~Task() override {
        WaitFor();
        manager.SetWorker(nullptr);
    }

protected:
    void Execute() override { ReturnValue = body() ? 1 : 0; }

private:
    CManager& manager;
    std::function<bool()> body;
};

bool RunTask(MainLoop& loop, CManager& manager, std::function<bool()> body) {
    Task task(manager, std::move(body));
    task.Resume();
    loop.RunUntilEnded(task);
    return task.WaitFor() == 1;
}

// A locator published as COM1 in a port folder of the benchmark's own.
class Bench {
public:
    Bench() {
        char pattern[] = "/tmp/nuvar-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        std::filesystem::create_directories(root + "/ports");
        PortMap::Instance().SetFolder(root + "/ports");
        PortMap::Instance().SetDetectionSource({});
        if (!locator.Start() || !locator.Publish(root + "/ports", 1))
            throw std::runtime_error("cannot start the simulated locator");
        manager.SetLogSink(&log);
        manager.SetProgressBar(&bar);
    }
    ~Bench() {
        manager.Disconnect();
        locator.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    bool Connect(int baud) {
        manager.Disconnect();
        CConnOptions options;
        options.baudRate = baud;
        std::string report;
        return manager.SetOptions(options) && manager.Connect() &&
               RunTask(loop, manager, [&] { return manager.Login(report); });
    }

    // One read and one write, each on a worker of its own, or both on this thread with no
    // hand-over at all; false on any failure or refusal.
    bool Cycle(bool onWorkers = true) {
        std::string report;
        bool done = onWorkers ? RunTask(loop, manager, [&] { return manager.ReadAll(report); }) &&
                                    RunTask(loop, manager, [&] { return manager.WriteAll(report); })
                              : manager.ReadAll(report) && manager.WriteAll(report);
        return done && report.empty();
    }

    void ForgetTraffic() {
        locator.ClearReceived();
        log = CountingLog();
        bar = Bar();
    }

    sim::LocatorSim locator;
    CManager manager;
    CountingLog log;
    Bar bar;
    MainLoop loop;

private:
    std::string root;
};

bool PacedRun(Bench& bench, int baud, bool onWorkers) {
    bench.locator.SetPacing(baud);
    if (!bench.Connect(baud))
        return false;
    bench.ForgetTraffic();
    Clock::time_point start = Clock::now();
    bool done = bench.Cycle(onWorkers);
    Seconds elapsed = Clock::now() - start;
    if (!done)
        return false;
    size_t sent = bench.locator.ReceivedBytes().size();
    size_t received = bench.log.replyBytes;
    double wire = double(sent + received) * BitsPerByte / baud;
    std::printf("%6d baud%s: %8.1f ms elapsed, %8.1f ms on the wire (%zu bytes out, %zu in), "
                "ratio %.4f\n",
                baud, onWorkers ? "" : " (main thread only)", elapsed.count() * 1e3, wire * 1e3,
                sent, received, elapsed.count() / wire);
    return true;
}

bool UnpacedRun(Bench& bench, int cycles) {
    bench.locator.SetPacing(0);
    if (!bench.Connect(38400))
        return false;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < cycles; ++i) {
        bench.ForgetTraffic();
        if (!bench.Cycle())
            return false;
    }
    Seconds elapsed = Clock::now() - start;
    std::printf("no pacing: %d read-and-write cycles in %.1f ms, %.0f cycles/s, %.1f us each\n",
                cycles, elapsed.count() * 1e3, cycles / elapsed.count(),
                elapsed.count() * 1e6 / cycles);
    return true;
}
// What one hand-over to the main thread costs: a worker stepping the bar by nothing.
void HandOverRun(Bench& bench, int count) {
    Clock::time_point start = Clock::now();
    RunTask(bench.loop, bench.manager, [&] {
        for (int i = 0; i < count; ++i)
            bench.manager.StepProgress(0);
        return true;
    });
    Seconds elapsed = Clock::now() - start;
    std::printf("hand-over to the main thread: %.1f us each (%d of them)\n",
                elapsed.count() * 1e6 / count, count);
}
} // namespace

int main(int argc, char** argv) {
    int cycles = argc > 1 ? std::atoi(argv[1]) : 500;
    Bench bench;
    for (int baud : {2400, 9600, 38400}) {
        if (!PacedRun(bench, baud, true)) {
            std::fprintf(stderr, "the paced run at %d baud failed\n", baud);
            return 1;
        }
    }
    // The same exchange without the worker shows what the hand-overs add to the line's own delays.
    if (!PacedRun(bench, 38400, false)) {
        std::fprintf(stderr, "the paced run on the main thread failed\n");
        return 1;
    }
    if (!UnpacedRun(bench, cycles > 0 ? cycles : 500)) {
        std::fprintf(stderr, "the unpaced run failed\n");
        return 1;
    }
    HandOverRun(bench, 20000);
    return 0;
}
