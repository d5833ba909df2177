// A signal handler may only set a flag and write to a descriptor: the flag stops new tasks at
// once, the byte wakes the event loop, which then ends the program on the UI thread.
#include "TerminationSignals.h"

#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr std::array<int, 3> stopSignals = {SIGTERM, SIGINT, SIGHUP};
int wakePipe[2] = {-1, -1};
std::array<struct sigaction, stopSignals.size()> previous{};
std::array<bool, stopSignals.size()> caught{};
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int) {
    requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
}

// A signal ignored when the program started (nohup, a background job) stays ignored.
bool IgnoredAtStart(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}
} // namespace

TerminationSignals::TerminationSignals() {
    requested.store(false);
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::Arrived);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < stopSignals.size(); ++i)
        caught[i] = !IgnoredAtStart(stopSignals[i]) &&
                    sigaction(stopSignals[i], &action, &previous[i]) == 0;
}

TerminationSignals::~TerminationSignals() {
    if (!notifier)
        return;
    for (size_t i = 0; i < stopSignals.size(); ++i)
        if (std::exchange(caught[i], false))
            sigaction(stopSignals[i], &previous[i], nullptr);
    notifier.reset();
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
    requested.store(false);
}

bool TerminationSignals::Requested() {
    return requested.load();
}

void TerminationSignals::Arrived() {
    char bytes[16];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    // Nobody is left to answer a box: later ones get the answer the seam gives with no handler.
    platform::SetBoxHandler({});
    // Ends every event loop, the modal ones too: the box that is up closes, and the progress
    // dialog's end stops its worker and waits for it. Quit would ask each window to close
    // instead, which the progress dialog refuses while its worker runs.
    QCoreApplication::exit(0);
}
