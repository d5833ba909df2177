// line_holder PATH HOW: another program on a serial line, holding it the way serial tools do.
// HOW is "flock" (a flock and nothing else), "exclusive" (the terminal's exclusive mode and
// nothing else) or "exclusive-and-end" (sets the mode and ends, so that the mode outlives it).
// Prints "held" once it holds the line, and keeps it until its standard input closes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s PATH flock|exclusive|exclusive-and-end\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const bool held = std::strcmp(argv[2], "flock") == 0 ? flock(fd, LOCK_EX | LOCK_NB) == 0
                                                         : ioctl(fd, TIOCEXCL) == 0;
    if (!held) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    if (std::strcmp(argv[2], "exclusive-and-end") == 0)
        return 0;
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
