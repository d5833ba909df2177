/*
 * Makes a pseudo-terminal pair and points the port map at a link to its slave end, so that opening
 * COM1 through the map reaches this pair. The first Instance() call does all the setup, including
 * the lock folder's environment variable, so it has to come before the port is opened. SendQueued
 * then writes at the master end and polls Queued, which asks the driver through the watcher
 * descriptor.
 */
#include "TermiosLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "FuzzCheck.h"
#include "link/PortMap.h"

namespace fs = std::filesystem;

TermiosLine& TermiosLine::Instance() {
    static TermiosLine line;
    return line;
}

TermiosLine::TermiosLine() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* slave = nullptr;
    Require(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
                (slave = ptsname(master)) != nullptr,
            "a pseudo-terminal can be made");
    termios raw{};
    Require(tcgetattr(master, &raw) == 0, "the device's end has line settings");
    // Outside raw mode the driver could echo, translate or hold back bytes, and the queued counts
    // would not match what was sent.
    cfmakeraw(&raw);
    Require(tcsetattr(master, TCSANOW, &raw) == 0, "the device's end takes raw mode");
    watcher = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    Require(watcher >= 0, "the port's end can be watched");

    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/nuvar-fuzz-termios-XXXXXX";
    Require(mkdtemp(pattern) != nullptr, "a folder of the run's own can be made");
    folder = pattern;
    fs::create_directory(folder + "/ports");
    fs::create_symlink(slave, folder + "/ports/COM1");
    setenv("NUVAR_LOCK_DIR", folder.c_str(), 1);
    PortMap::Instance().SetFolder(folder + "/ports");
    PortMap::Instance().SetDetectionSource({});
}

TermiosLine::~TermiosLine() {
    close(watcher);
    close(master);
    // With an error code remove_all reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

bool TermiosLine::SendQueued(const std::string& bytes, std::size_t queued) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = write(master, bytes.data() + sent, bytes.size() - sent);
        // The fuzzer's alarm for slow inputs comes as a signal that can cut a write short.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        sent += static_cast<std::size_t>(put);
    }
    // `queued` is the total held, earlier unread bytes included: with 3 waiting, sending 5 calls
    // for 8.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Queued() < queued) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // poll returns at once while earlier bytes are still unread, so the yield is what gives
        // other threads a turn then.
        pollfd waiter{watcher, POLLIN, 0};
        poll(&waiter, 1, 1);
        sched_yield();
    }
    // More bytes than expected also give false.
    return Queued() == queued;
}

std::size_t TermiosLine::Queued() const {
    int count = 0;
    Require(ioctl(watcher, FIONREAD, &count) == 0, "the driver tells what it holds");
    return static_cast<std::size_t>(count);
}
