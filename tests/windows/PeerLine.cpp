/*
 * Makes a pseudo-terminal pair, sets both ends raw, and closes them only in the destructor, even
 * after an Open that failed halfway.
 */
#include "PeerLine.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool MakeRaw(int fd) {
    termios line{};
    if (tcgetattr(fd, &line) != 0)
        return false;
    cfmakeraw(&line);
    return tcsetattr(fd, TCSANOW, &line) == 0;
}

} // namespace

PeerLine::~PeerLine() {
    if (slave >= 0)
        close(slave);
    if (master >= 0)
        close(master);
}

bool PeerLine::Open() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = nullptr;
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        (name = ptsname(master)) == nullptr)
        return false;
    // ptsname may give a buffer that its next call overwrites, so the name is copied here.
    slavePath = name;
    slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    return slave >= 0 && MakeRaw(slave) && MakeRaw(master);
}
