// The worker thread: suspended start, stop requests, exit codes and the main-thread hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/TThread.h"

namespace {
// A worker whose body is a function the test gives.
class Worker : public TThread {
public:
    explicit Worker(std::function<int(Worker&)> body) : body(std::move(body)) {}
    ~Worker() override {
        Terminate();
        WaitFor();
    }
    using TThread::Terminated;

protected:
    void Execute() override { ReturnValue = body(*this); }

private:
    std::function<int(Worker&)> body;
};
} // namespace

TEST(TThread, StartsSuspendedAndRunsOnResume) {
    std::atomic<bool> ran{false};
    Worker worker([&](Worker&) {
        ran = true;
        return 7;
    });
    uint32_t code = 0;
    EXPECT_FALSE(worker.GetExitCode(code));
    EXPECT_FALSE(ran);
    worker.Resume();
    EXPECT_EQ(worker.WaitFor(), 7);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(worker.GetExitCode(code));
    EXPECT_EQ(code, 7u);
}

TEST(TThread, StopRequestBeforeStartSkipsTheBody) {
    std::atomic<bool> ran{false};
    Worker worker([&](Worker&) {
        ran = true;
        return 1;
    });
    worker.Terminate();
    worker.Resume();
    EXPECT_EQ(worker.WaitFor(), 0);
    EXPECT_FALSE(ran);
}

TEST(TThread, ExitCodeIsStillActiveWhileTheBodyRuns) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> entered;
    Worker worker([&](Worker&) {
        entered.set_value();
        released.wait();
        return 1;
    });
    worker.Resume();
    entered.get_future().wait();
    uint32_t code = 0;
    ASSERT_TRUE(worker.GetExitCode(code));
    EXPECT_EQ(code, TThread::StillActive);
    release.set_value();
    EXPECT_EQ(worker.WaitFor(), 1);
    ASSERT_TRUE(worker.GetExitCode(code));
    EXPECT_EQ(code, 1u);
}

TEST(TThread, TerminateOnlySetsTheFlag) {
    std::promise<void> entered;
    Worker worker([&](Worker& self) {
        entered.set_value();
        while (!self.Terminated())
            std::this_thread::yield();
        return 3;
    });
    worker.Resume();
    entered.get_future().wait();
    worker.Terminate();
    EXPECT_EQ(worker.WaitFor(), 3); // the body decided how to end
}

// The notice lets a dialog close at once: it must come once, from the worker, with the exit code
// already answerable, also when a stop request skipped the body.
TEST(TThread, EndNoticeComesOnceAfterTheExitCodeIsSet) {
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped before the start" : "body run");
        std::atomic<int> notices{0};
        std::atomic<uint32_t> codeAtNotice{0};
        std::thread::id noticeOn;
        Worker worker([](Worker&) { return 5; });
        worker.SetEndNotice([&] {
            uint32_t code = 0;
            if (worker.GetExitCode(code))
                codeAtNotice = code;
            noticeOn = std::this_thread::get_id();
            ++notices;
        });
        if (stopFirst)
            worker.Terminate();
        worker.Resume();
        const int result = worker.WaitFor();
        EXPECT_EQ(result, stopFirst ? 0 : 5);
        EXPECT_EQ(notices.load(), 1);
        EXPECT_EQ(codeAtNotice.load(), static_cast<uint32_t>(result));
        EXPECT_NE(noticeOn, std::this_thread::get_id());
    }
}

TEST(TThread, SynchronizeRunsOnTheMainThreadAndWaits) {
    std::thread::id ranOn;
    std::atomic<int> step{0};
    Worker worker([&](Worker& self) {
        self.Synchronize([&] {
            ranOn = std::this_thread::get_id();
            step = 1;
        });
        return step == 1 ? 1 : 0; // the call has run by the time Synchronize returns
    });
    worker.Resume();
    EXPECT_EQ(worker.WaitFor(), 1); // WaitFor on the main thread carries the call out
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(TThread, SynchronizeOnTheMainThreadRunsAtOnce) {
    Worker worker([](Worker&) { return 0; });
    bool ran = false;
    worker.Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(TThread, WakeHookAndCheckSynchronizeServeAnEventLoop) {
    std::mutex mutex;
    std::condition_variable woken;
    int wakeups = 0;
    TThread::SetWakeHook([&] {
        std::lock_guard lock(mutex);
        ++wakeups;
        woken.notify_all();
    });
    std::atomic<int> calls{0};
    Worker worker([&](Worker& self) {
        for (int i = 0; i < 100; ++i)
            self.Synchronize([&] { ++calls; });
        return 1;
    });
    worker.Resume();
    // A stand-in for the event loop: sleep until woken, then run what is queued.
    uint32_t code = TThread::StillActive;
    while (worker.GetExitCode(code) && code == TThread::StillActive) {
        std::unique_lock lock(mutex);
        woken.wait(lock, [&] { return wakeups > 0; });
        wakeups = 0;
        lock.unlock();
        TThread::CheckSynchronize();
    }
    EXPECT_EQ(worker.WaitFor(), 1);
    EXPECT_EQ(calls, 100);
    TThread::SetWakeHook({});
}

TEST(TThread, CheckSynchronizeOffTheMainThreadDoesNothing) {
    std::atomic<bool> ran{false};
    std::promise<void> queued;
    Worker caller([&](Worker& self) {
        self.Synchronize([&] { ran = true; });
        return 1;
    });
    TThread::SetWakeHook([&] { queued.set_value(); });
    caller.Resume();
    queued.get_future().wait();
    TThread::SetWakeHook({});
    std::thread other([] { TThread::CheckSynchronize(); });
    other.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(caller.WaitFor(), 1);
    EXPECT_TRUE(ran);
}

TEST(TThread, ErrorsOfTheHandedOverCallReachTheWorker) {
    Worker worker([](Worker& self) {
        try {
            self.Synchronize([] { throw std::runtime_error("on the main thread"); });
        } catch (const std::runtime_error&) {
            return 5;
        }
        return 0;
    });
    worker.Resume();
    EXPECT_EQ(worker.WaitFor(), 5);
}

TEST(TThread, AnEscapingErrorEndsTheBodyWithZero) {
    Worker worker([](Worker&) -> int { throw std::runtime_error("lost"); });
    worker.Resume();
    EXPECT_EQ(worker.WaitFor(), 0);
}

namespace {
// A stand-in for an event loop: every call of the wake hook stands for one posted event, and the
// loop runs the queue once for each, as a real one would.
class EventLoopStandIn {
public:
    EventLoopStandIn() {
        TThread::SetWakeHook([this] {
            std::lock_guard lock(mutex);
            ++wakeups;
            woken.notify_all();
        });
    }
    ~EventLoopStandIn() { TThread::SetWakeHook({}); }

    // Serves hand-overs until `worker` has ended; false when no wake-up came for a long time,
    // which means a queued call woke nobody.
    bool ServeUntilEnded(TThread& worker) {
        uint32_t code = TThread::StillActive;
        while (worker.GetExitCode(code) && code == TThread::StillActive) {
            if (!AwaitWakeUp())
                return false;
            TThread::CheckSynchronize();
            ++runs;
        }
        return true;
    }

    bool AwaitWakeUp(std::chrono::milliseconds patience = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        if (!woken.wait_for(lock, patience, [&] { return wakeups > 0; }))
            return false;
        --wakeups;
        return true;
    }

    std::atomic<int> runs{0}; // how often the loop has had its turn back from the queue

private:
    std::mutex mutex;
    std::condition_variable woken;
    int wakeups = 0;
};
} // namespace

// Calls come in bursts of three, with pauses swept across a span that covers the main thread
// being busy, going back to sleep and sleeping: every call must still be run, once, and in order.
struct PauseSpan {
    int fromNs;
    int toNs;
    int stepNs;
    int bursts;
};

void PrintTo(const PauseSpan& span, std::ostream* out) {
    *out << span.fromNs << " to " << span.toNs << " ns";
}

class HandOverPause : public testing::TestWithParam<PauseSpan> {};

TEST_P(HandOverPause, NoCallIsLostRunTwiceOrReordered) {
    const PauseSpan span = GetParam();
    const int steps = (span.toNs - span.fromNs) / span.stepNs + 1;
    EventLoopStandIn loop;
    std::vector<int> ran;
    Worker worker([&](Worker& self) {
        for (int i = 0; i < span.bursts * 3; ++i) {
            if (i % 3 == 0) {
                const std::chrono::nanoseconds pause(span.fromNs + i / 3 % steps * span.stepNs);
                const auto until = std::chrono::steady_clock::now() + pause;
                while (std::chrono::steady_clock::now() < until) {
                }
            }
            self.Synchronize([&ran, i] { ran.push_back(i); });
        }
        return 1;
    });
    worker.Resume();
    ASSERT_TRUE(loop.ServeUntilEnded(worker)) << "a queued call woke nobody";
    EXPECT_EQ(worker.WaitFor(), 1);
    std::vector<int> expected(span.bursts * 3);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
}

INSTANTIATE_TEST_SUITE_P(Pauses, HandOverPause,
                         testing::Values(PauseSpan{0, 0, 1, 1500}, PauseSpan{0, 30000, 1000, 1500},
                                         PauseSpan{0, 6000, 100, 20000},
                                         PauseSpan{100000, 400000, 1000, 1500}),
                         [](const testing::TestParamInfo<PauseSpan>& info) {
                             return std::to_string(info.param.fromNs) + "to" +
                                    std::to_string(info.param.toNs) + "ns";
                         });

// A handed-over call that opens a box runs a nested event loop; a second worker's call must wake
// that loop rather than wait for the first call to end.
TEST(TThread, ACallRunningANestedLoopStillLetsAnotherWorkerHandOver) {
    EventLoopStandIn loop;
    std::promise<void> insideFirst;
    std::shared_future<void> firstEntered = insideFirst.get_future().share();
    std::atomic<bool> secondRan{false};
    bool nestedLoopWoken = true;
    Worker second([&](Worker& self) {
        firstEntered.wait();
        self.Synchronize([&] { secondRan = true; });
        return 2;
    });
    Worker first([&](Worker& self) {
        self.Synchronize([&] {
            insideFirst.set_value();
            while (!secondRan && nestedLoopWoken) {
                nestedLoopWoken = loop.AwaitWakeUp();
                TThread::CheckSynchronize();
            }
        });
        return 1;
    });
    first.Resume();
    second.Resume();
    ASSERT_TRUE(loop.ServeUntilEnded(first));
    EXPECT_TRUE(nestedLoopWoken) << "the second worker's call woke nobody";
    EXPECT_TRUE(secondRan);
    EXPECT_EQ(second.WaitFor(), 2);
    EXPECT_EQ(first.WaitFor(), 1);
}

// A call that keeps the main thread longer than a worker keeps watching for its end: the worker
// sleeps and is woken, and it sees what the call did.
TEST(TThread, AWorkerOutwaitedByItsCallIsWokenWithTheResult) {
    EventLoopStandIn loop;
    int result = 0;
    Worker worker([&](Worker& self) {
        self.Synchronize([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the call's own work
            result = 42;
        });
        return result;
    });
    worker.Resume();
    ASSERT_TRUE(loop.ServeUntilEnded(worker));
    EXPECT_EQ(worker.WaitFor(), 42);
}

// Two workers: a call queued right behind one that opens a box, while the main thread still
// watched the queue after an earlier call, must wake the box's nested loop rather than wait for
// the box to close. The second worker's delay is swept so that its call lands in that moment.
TEST(TThread, ACallQueuedBehindOneThatOpensABoxIsRunByTheBoxsLoop) {
    EventLoopStandIn loop;
    for (int trial = 0; trial < 300; ++trial) {
        const std::chrono::nanoseconds delay(trial % 25 * 100);
        std::atomic<bool> boxComing{false};
        std::atomic<bool> secondRan{false};
        bool nestedLoopWoken = true;
        Worker second([&](Worker& self) {
            while (!boxComing) {
            }
            const auto until = std::chrono::steady_clock::now() + delay;
            while (std::chrono::steady_clock::now() < until) {
            }
            self.Synchronize([&] { secondRan = true; });
            return 2;
        });
        Worker first([&](Worker& self) {
            self.Synchronize([] {}); // the main thread watches the queue after this one
            boxComing = true;
            self.Synchronize([&] {
                while (!secondRan && nestedLoopWoken) {
                    nestedLoopWoken = loop.AwaitWakeUp(std::chrono::seconds(1));
                    TThread::CheckSynchronize();
                }
            });
            return 1;
        });
        second.Resume();
        first.Resume();
        ASSERT_TRUE(loop.ServeUntilEnded(first));
        ASSERT_TRUE(nestedLoopWoken)
            << "trial " << trial << ": the call behind the box woke nobody";
        EXPECT_EQ(second.WaitFor(), 2);
        EXPECT_EQ(first.WaitFor(), 1);
    }
}

// A worker that hands over calls back to back must not keep the event loop from its other work:
// one run of the queue watches for further calls only briefly, so the loop gets its turn many
// times while the worker goes on.
TEST(TThread, CallsBackToBackStillGiveTheEventLoopItsTurn) {
    EventLoopStandIn loop;
    constexpr int total = 2000;
    int calls = 0;
    Worker worker([&](Worker& self) {
        for (int i = 0; i < total; ++i)
            self.Synchronize([&] { ++calls; });
        return 1;
    });
    worker.Resume();
    int turnsWithCalls = 0;
    int mostInOneRun = 0;
    uint32_t code = TThread::StillActive;
    while (worker.GetExitCode(code) && code == TThread::StillActive) {
        ASSERT_TRUE(loop.AwaitWakeUp());
        const int before = calls;
        TThread::CheckSynchronize();
        mostInOneRun = std::max(mostInOneRun, calls - before);
        turnsWithCalls += calls > before ? 1 : 0;
    }
    EXPECT_EQ(worker.WaitFor(), 1);
    EXPECT_EQ(calls, total);
    EXPECT_LT(mostInOneRun, total);
    EXPECT_GT(turnsWithCalls, 1);
}
