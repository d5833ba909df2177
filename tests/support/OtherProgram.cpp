/*
 * Runs a helper program by fork and exec, with pipes on its standard input and output. If the
 * pipes cannot be made the descriptors stay at -1, and reading, sending and waiting give "", false
 * and -1. The destructor closes the helper's input before waiting, so one that runs until end of
 * input can finish.
 */
#include "OtherProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

OtherProgram::OtherProgram(const std::vector<std::string>& arguments) {
    int toChild[2], fromChild[2];
    if (arguments.empty() || pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        // Also drops descriptors that were opened without close-on-exec.
        close_range(3, ~0U, 0);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the test.
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
}

OtherProgram::~OtherProgram() {
    CloseInput();
    Wait();
    if (output >= 0)
        close(output);
}

std::string OtherProgram::ReadLine() {
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        char chunk[256];
        const ssize_t got = output >= 0 ? read(output, chunk, sizeof chunk) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        // Text after the last LF is returned once as a line, then "" follows.
        if (got <= 0)
            return std::exchange(pending, std::string());
        pending.append(chunk, static_cast<std::size_t>(got));
    }
}

bool OtherProgram::Send(const std::string& bytes) {
    return input >= 0 &&
           write(input, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void OtherProgram::CloseInput() {
    if (input >= 0)
        close(input);
    input = -1;
}

int OtherProgram::Wait() {
    // The child is reaped once; later calls return the stored status.
    if (pid > 0 && !waited) {
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        waited = true;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return status;
}
