// The worker thread: suspended start, stop requests, exit codes and the main-thread hand-over.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "TThread.h"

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
