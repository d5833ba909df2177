// One process-wide queue of calls that workers hand to the main thread: each call wakes the main
// thread's event loop, and the worker sleeps until its call has run.
#include "platform/TThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace {
struct PendingCall {
    const std::function<void()>* call;
    std::atomic<bool> done{false};
    std::exception_ptr error;
};

struct MainQueue {
    std::mutex mutex;
    // Signalled when a call is queued, a call has run, or a worker has finished.
    std::condition_variable changed;
    std::deque<PendingCall*> calls;
    std::function<void()> wakeHook;
    // Workers whose body runs: only while one does, the main thread watches for calls.
    std::atomic<int> running{0};
};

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

// A worker hands over a reply's log line, its progress step and the next command's line one right
// after another, and each call takes a few microseconds: waking a thread that has gone to sleep
// costs more than that. So each side watches for the other this long before it sleeps.
constexpr auto WatchSpell = std::chrono::microseconds(200);

// Gives true as soon as `ready` does, false once `until` has passed.
template <typename Ready>
bool WatchUntil(std::chrono::steady_clock::time_point until, Ready ready) {
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Runs the calls queued when it began, so a worker handing over call after call cannot keep the
// event loop from its other work. A call left behind is woken for: the call about to run may open
// a box, whose nested event loop must run the others.
void RunQueuedCalls(MainQueue& queue);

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
    ++Queue().running;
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
    --queue.running;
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
    }
    Wake(queue);
    WatchUntil(std::chrono::steady_clock::now() + WatchSpell,
               [&] { return pending.done.load(std::memory_order_acquire); });
    {
        std::unique_lock lock(queue.mutex);
        queue.changed.wait(lock, [&] { return pending.done.load(); });
    }
    if (pending.error)
        std::rethrow_exception(pending.error);
}

// While a worker runs, the calls that follow within the watch are run too: the event loop gets
// back to its other work at the latest one watch after it was woken.
void TThread::CheckSynchronize() {
    if (!IsMainThread())
        return;
    MainQueue& queue = Queue();
    const auto until = std::chrono::steady_clock::now() + WatchSpell;
    const auto callOrEnd = [&] {
        const std::lock_guard lock(queue.mutex);
        return !queue.calls.empty() || queue.running.load() == 0;
    };
    do
        RunQueuedCalls(queue);
    while (queue.running.load() > 0 && WatchUntil(until, callOrEnd));
}

namespace {
void RunQueuedCalls(MainQueue& queue) {
    size_t count = 0;
    {
        std::lock_guard lock(queue.mutex);
        count = queue.calls.size();
    }
    for (; count > 0; --count) {
        PendingCall* pending = nullptr;
        bool leftBehind = false;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.calls.empty())
                return;
            pending = queue.calls.front();
            queue.calls.pop_front();
            leftBehind = !queue.calls.empty();
        }
        if (leftBehind)
            Wake(queue);
        std::exception_ptr error;
        try {
            (*pending->call)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(queue.mutex);
            pending->error = error;
            pending->done = true;
        }
        // The worker may be gone as soon as it sees `done`; `pending` is not touched again.
        queue.changed.notify_all();
    }
}
} // namespace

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
