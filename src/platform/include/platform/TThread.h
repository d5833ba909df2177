// A worker thread in the manner the exchange relies on: created suspended, a stop request that
// is only a flag, and synchronous hand-over of calls to the main (UI) thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class TThread {
public:
    // The exit code query's answer while the body is still running.
    static constexpr uint32_t StillActive = 259;

    TThread();
    virtual ~TThread(); // stops and joins a thread that still runs; never kills it
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Resume(); // starts the body; later calls do nothing
    void Terminate() { terminated.store(true); }
    bool Terminated() const { return terminated.load(); }

    // Waits until the body has ended and gives the exit code (ReturnValue). On the main thread
    // it keeps running queued Synchronize calls while it waits.
    int WaitFor();

    // The exit code: StillActive from Resume until the body has returned, ReturnValue after.
    // False when the query cannot be answered (the thread was never started).
    bool GetExitCode(uint32_t& code) const;

    // Called on the worker once, after the body has returned and the exit code is set; it must
    // not block (the Qt side posts a queued call). Set before Resume.
    void SetEndNotice(std::function<void()> notice) { endNotice = std::move(notice); }

    // Runs `call` on the main thread and returns once it has run there. Called on the main thread
    // itself, it runs the call at once.
    void Synchronize(const std::function<void()>& call);

    // Runs every call queued by Synchronize; the main thread's event loop calls it when woken.
    static void CheckSynchronize();

    // Called (from any thread) whenever a call is queued, so the event loop can run
    // CheckSynchronize. The Qt side installs a hook that posts an event.
    static void SetWakeHook(std::function<void()> hook);

    // The main thread is the one that ran the static initialisation unless a program says
    // otherwise.
    static void SetMainThread(std::thread::id id);
    static bool IsMainThread();

protected:
    virtual void Execute() = 0;
    int ReturnValue = 0;

private:
    void Run();

    std::function<void()> endNotice;
    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    bool started = false;
    std::thread thread;
};
