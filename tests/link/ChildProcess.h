// A process of the test's own, for lock files that name a live or an ended process, and what
// such files hold.
#pragma once

#include <sys/types.h>

#include <string>

class ChildProcess {
public:
    // Living: a sleep that is ended by its id when this object goes. Otherwise a process that
    // has already ended and been reaped, so that its pid names nobody.
    explicit ChildProcess(bool living);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid; }

private:
    void Reap();

    pid_t pid = -1;
    bool reaped = false;
};

// A lock file's content for `pid`: ten right-aligned digits and LF.
std::string PidLine(int pid);
// What a lock file holds now, "" when there is none.
std::string FileContent(const std::string& file);
