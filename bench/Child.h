// A program the benchmarks start and end: its standard output comes through a pipe, read line by
// line; SIGTERM and a wait end it when it goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

class Child {
public:
    // `environment` holds NAME=VALUE entries added to this process's own.
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    // One line without its LF; false at the end of the output or after `timeoutMs`.
    bool ReadLine(std::string& line, int timeoutMs);

private:
    pid_t pid = -1;
    int output = -1;
    std::string buffered;
};

} // namespace bench
