// The master side is put in raw mode, so nothing it sends or takes is translated.
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

PseudoTerminal::PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    const char* name = nullptr;
    // The slave can be opened only after grantpt and unlockpt, so both come before its name is
    // handed out. On failure slavePath stays empty, and a master that did open is closed by the
    // destructor.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        (name = ptsname(master)) == nullptr || tcgetattr(master, &raw) != 0) {
        ADD_FAILURE() << "cannot make a pseudo-terminal: " << strerror(errno);
        return;
    }
    slavePath = name;
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal() {
    CloseMaster();
}

void PseudoTerminal::CloseMaster() {
    if (master >= 0)
        close(master);
    // Marks the master as closed, so the destructor does not close the same number again after a
    // test hung up by hand.
    master = -1;
}

bool PseudoTerminal::Send(const std::string& bytes) {
    std::size_t sent = 0;
    // A write may take only part of the bytes, so the rest is offered again.
    while (sent < bytes.size()) {
        const ssize_t put = write(master, bytes.data() + sent, bytes.size() - sent);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        sent += static_cast<std::size_t>(put);
    }
    return true;
}

std::string PseudoTerminal::Receive(std::size_t count, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole call: bytes that trickle in do not extend the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd waiter{master, POLLIN, 0};
        const int ready = poll(&waiter, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (waiter.revents & POLLIN) == 0)
            break;
        // Never reads past count; what is left waits for the next Receive. For 5000 bytes, the
        // first read asks for 4096 and, if that is filled, the next for 904.
        const ssize_t got = read(master, chunk, std::min(sizeof chunk, count - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}
