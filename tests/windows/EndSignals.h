// How the peer programs of the Windows tests end: SIGINT and SIGTERM are blocked before any thread
// starts, so that every thread inherits the mask, and one wait at the end takes them.
#pragma once

#include <signal.h>

class EndSignals {
public:
    EndSignals() {
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    }

    void Wait() const {
        int taken = 0;
        while (sigwait(&signals, &taken) != 0) {
        }
    }

private:
    sigset_t signals;
};
