// termios2 with BOTHER: the kernel's structure, which cannot share a file with <termios.h>.
#include "TermiosSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdlib>
#include <cstring>

namespace termios_speed {

bool SetCustom(int fd, int32_t baud) {
    struct termios2 line {};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ospeed = static_cast<speed_t>(baud);
    line.c_ispeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &line) != 0 || ioctl(fd, TCGETS2, &line) != 0)
        return false;
    // A driver reports the rate its divisor gives; a UART copes with about 2 % either way.
    const long error = std::labs(static_cast<long>(line.c_ospeed) - baud);
    return error * 50 <= baud;
}

static_assert(sizeof(termios2) <= sizeof(unsigned char[64]), "the saved line holds a termios2");

bool FoundLine::Read(int fd) {
    struct termios2 line {};
    read = ioctl(fd, TCGETS2, &line) == 0;
    if (read)
        std::memcpy(settings, &line, sizeof line);
    return read;
}

void FoundLine::PutBack(int fd) const {
    if (!read)
        return;
    struct termios2 line {};
    std::memcpy(&line, settings, sizeof line);
    ioctl(fd, TCSETS2, &line);
}

} // namespace termios_speed
