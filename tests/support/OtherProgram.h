// A program of the tests' own, run as a process apart: its standard input and output are pipes
// to the test, and it inherits no other descriptor of the test's, so that it holds nothing the
// test holds (the master of a pseudo-terminal above all).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class OtherProgram {
public:
    explicit OtherProgram(const std::vector<std::string>& arguments);
    ~OtherProgram(); // closes its input and waits for its end
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    pid_t Pid() const { return pid; }
    // The next line it printed, without its LF; "" once its output has ended.
    std::string ReadLine();
    bool Send(const std::string& bytes);
    void CloseInput();
    // Its exit status once it has ended, -1 when it did not end normally.
    int Wait();

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string pending;
    bool waited = false;
    int status = -1;
};
