// A signal handler may only write to a descriptor: the byte wakes the event loop, which then
// quits on the UI thread.
#include "TerminationSignals.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int wakePipe[2] = {-1, -1};
struct sigaction previousTerm {};
struct sigaction previousInt {};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
}
} // namespace

TerminationSignals::TerminationSignals() {
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::Arrived);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier)
        return;
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
    notifier.reset();
    close(wakePipe[0]);
    close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void TerminationSignals::Arrived() {
    char bytes[16];
    while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
    // Nobody is left to answer a box once the system asks the program to stop: an exchange
    // still running ends with its boxes answered unseen, so nothing waits for a click.
    platform::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned flags) {
        return (flags & platform::MB_BUTTONMASK) == platform::MB_YESNO ? platform::IDNO
                                                                       : platform::IDOK;
    });
    QCoreApplication::quit();
}
