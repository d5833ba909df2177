// One process-wide queue of calls that workers hand to the main thread.
//
// A hand-over is a round trip between two threads, and waking a sleeping thread costs tens of
// microseconds. An exchange hands over a few calls in quick succession (the reply, the progress
// step, the next command), so both sides stay awake for a moment: the worker watches for its
// call's end before it sleeps, and the main thread, having run calls, watches the queue for the
// next one before it returns to its event loop. A worker that finds the main thread watching
// wakes nobody.
#include "TThread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {
using Clock = std::chrono::steady_clock;

// Long enough for a sleeping main thread to wake and run a short call.
constexpr Clock::duration WorkerWatch = std::chrono::microseconds(150);

struct PendingCall {
    const std::function<void()>* call;
    std::atomic<bool> done{false};
    std::exception_ptr error;
};

struct MainQueue {
    std::mutex mutex;
    // Signalled when a call has run, a worker has finished, or a call is queued while the main
    // thread is not watching the queue.
    std::condition_variable changed;
    std::deque<PendingCall*> calls;
    std::atomic<size_t> queued{0}; // calls.size(), for watching without the lock
    std::atomic<bool> mainWatching{false};
    std::function<void()> wakeHook;
};

// Watching only pays where the other thread runs on a processor of its own.
bool CanWatch() {
    static const bool several = std::thread::hardware_concurrency() > 1;
    return several;
}

// Spins until `ready` gives true or `span` has passed; gives the last answer of `ready`.
template <typename Ready> bool WatchFor(Clock::duration span, Ready ready) {
    if (!CanWatch())
        return ready();
    const Clock::time_point until = Clock::now() + span;
    while (!ready()) {
        if (Clock::now() >= until)
            return ready();
        // Not a pause instruction: the thread being watched for may have been woken on this very
        // processor, and must be let run.
        std::this_thread::yield();
    }
    return true;
}

MainQueue& Queue() {
    static MainQueue queue;
    return queue;
}

// Has the main thread's event loop, or its WaitFor, look at the queue again.
void Wake(MainQueue& queue) {
    std::function<void()> hook;
    {
        std::lock_guard lock(queue.mutex);
        hook = queue.wakeHook;
    }
    queue.changed.notify_all();
    if (hook)
        hook();
}

// Dynamic initialisation runs on the thread that enters main().
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
} // namespace

TThread::TThread() = default;

TThread::~TThread() {
    // A derived body still running here would touch a destroyed object; owners wait first.
    Terminate();
    WaitFor();
}

void TThread::Resume() {
    if (started)
        return;
    started = true;
    thread = std::thread(&TThread::Run, this);
}

void TThread::Run() {
    if (!Terminated()) {
        try {
            Execute();
        } catch (...) {
            ReturnValue = 0;
        }
    } else {
        ReturnValue = 0;
    }
    MainQueue& queue = Queue();
    {
        std::lock_guard lock(queue.mutex);
        finished.store(true, std::memory_order_release);
    }
    // Lets an event loop that waits for the worker notice its end without polling.
    Wake(queue);
    if (endNotice)
        endNotice();
}

int TThread::WaitFor() {
    if (!started)
        return ReturnValue;
    if (IsMainThread()) {
        MainQueue& queue = Queue();
        for (;;) {
            {
                std::unique_lock lock(queue.mutex);
                queue.changed.wait(lock, [&] { return finished.load() || !queue.calls.empty(); });
            }
            CheckSynchronize();
            if (finished.load())
                break;
        }
    }
    if (thread.joinable())
        thread.join();
    return ReturnValue;
}

bool TThread::GetExitCode(uint32_t& code) const {
    if (!started)
        return false;
    code =
        finished.load(std::memory_order_acquire) ? static_cast<uint32_t>(ReturnValue) : StillActive;
    return true;
}

void TThread::Synchronize(const std::function<void()>& call) {
    if (IsMainThread()) {
        call();
        return;
    }
    MainQueue& queue = Queue();
    PendingCall pending;
    pending.call = &call;
    {
        std::lock_guard lock(queue.mutex);
        queue.calls.push_back(&pending);
        queue.queued.store(queue.calls.size());
    }
    // Pairs with the main thread's end of watching: either it sees this call queued, or this
    // sees that it has stopped watching.
    if (!queue.mainWatching.load())
        Wake(queue);
    if (!WatchFor(WorkerWatch, [&] { return pending.done.load(std::memory_order_acquire); })) {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock, [&] { return pending.done.load(); });
    }
    if (pending.error)
        std::rethrow_exception(pending.error);
}

namespace {
// Runs queued calls until none is left or `until` has passed, the first one in any case; gives
// false when there was none. A call left behind is woken for: the call about to run may open a
// box, whose nested event loop must run the others, and a call queued while this thread watched
// the queue has woken nobody.
bool RunQueuedCalls(MainQueue& queue, Clock::time_point until) {
    bool ran = false;
    for (;;) {
        PendingCall* pending = nullptr;
        bool leftBehind = false;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.calls.empty())
                return ran;
            if (!ran || Clock::now() < until) {
                pending = queue.calls.front();
                queue.calls.pop_front();
                queue.queued.store(queue.calls.size());
            }
            leftBehind = !queue.calls.empty();
        }
        if (leftBehind)
            Wake(queue);
        if (pending == nullptr)
            return ran;
        ran = true;
        std::exception_ptr error;
        try {
            (*pending->call)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(queue.mutex);
            pending->error = error;
            pending->done.store(true, std::memory_order_release);
        }
        // The worker may be gone as soon as it sees `done`; `pending` is not touched again.
        queue.changed.notify_all();
    }
}
} // namespace

void TThread::CheckSynchronize() {
    if (!IsMainThread())
        return;
    MainQueue& queue = Queue();
    const Clock::time_point until = Clock::now() + TThread::MainThreadStay;
    if (!RunQueuedCalls(queue, until))
        return;
    // Not while a call runs: a call that opens a box runs a nested event loop, which must be
    // woken for another worker's call.
    for (Clock::time_point now = Clock::now(); now < until; now = Clock::now()) {
        queue.mainWatching.store(true);
        WatchFor(std::min<Clock::duration>(TThread::MainThreadWatch, until - now),
                 [&] { return queue.queued.load() > 0; });
        queue.mainWatching.store(false);
        // A call queued while this thread still watched has woken nobody: it is run here.
        if (!RunQueuedCalls(queue, until))
            return;
    }
}

void TThread::SetWakeHook(std::function<void()> hook) {
    MainQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.wakeHook = std::move(hook);
}

void TThread::SetMainThread(std::thread::id id) {
    mainThread.store(id);
}

bool TThread::IsMainThread() {
    return std::this_thread::get_id() == mainThread.load();
}
