// A file of its own: the kernel's termios2 cannot share one with <termios.h>.
#include "LineProbe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool ProbeLine(int masterFd, LineSettings& settings) {
    struct termios2 line {};
    if (ioctl(masterFd, TCGETS2, &line) != 0)
        return false;
    settings = {line.c_iflag,  line.c_oflag,  line.c_cflag,    line.c_lflag,
                line.c_ispeed, line.c_ospeed, line.c_cc[VMIN], line.c_cc[VTIME]};
    return true;
}
