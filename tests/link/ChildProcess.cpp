/*
 * Forks a child that either becomes sleep or exits at once, and leaves pid at -1 if no pipe or
 * child can be made. An ended child is reaped in the constructor, a living one in the destructor.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

// A living child is waited for until it runs sleep: the pipe closes on its exec.
ChildProcess::ChildProcess(bool living) {
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0)
        return;
    pid = fork();
    if (pid == 0) {
        if (living)
            execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(0);
    }
    // With the parent's copy of the write end still open, the read below would never see the end
    // of the pipe and would block for good.
    close(started[1]);
    char ignored = 0;
    while (pid > 0 && read(started[0], &ignored, 1) < 0 && errno == EINTR) {
    }
    close(started[0]);
    if (!living && pid > 0)
        Reap();
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGTERM);
        Reap();
    }
}

void ChildProcess::Reap() {
    int status = 0;
    waitpid(pid, &status, 0);
    reaped = true;
}

std::string PidLine(int pid) {
    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", pid);
    return line;
}

std::string FileContent(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
