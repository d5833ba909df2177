// The kernel shows in /proc which call a sleeping thread is in; a running thread shows none.
#include "SleepingInPoll.h"

#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {
bool IsPollCall(long number) {
#ifdef SYS_poll
    if (number == SYS_poll)
        return true;
#endif
    return number == SYS_ppoll;
}
} // namespace

bool WaitUntilSleepingInPoll(pid_t thread, int timeoutMs) {
    const std::string call = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream shown(call);
        long number = -1;
        if (shown >> number && IsPollCall(number))
            return true;
        std::this_thread::yield();
    }
    return false;
}
