/*
 * Starts a program with its standard output on a pipe and cuts what arrives into lines. The
 * constructor leaves the pipe's read end in `output`; ReadLine polls it against a deadline and
 * keeps bytes beyond the first LF in `buffered` for the next call. The destructor ends and reaps
 * the process before it closes the pipe.
 */
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace bench {

Child::Child(const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment) {
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the program; only the copy made on its standard
    // output survives the exec.
    if (arguments.empty() || pipe2(ends, O_CLOEXEC) != 0)
        return;
    // The pointers are taken once the copies are complete, as a growing vector would move its
    // strings.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::string name(*entry, equals != nullptr ? equals - *entry : std::strlen(*entry));
        bool replaced = false;
        for (const std::string& added : environment)
            replaced = replaced || added.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            variables.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // posix_spawn searches no PATH, so the first argument has to be a path.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, the reader would never see the output end.
    close(ends[1]);
    output = ends[0];
}

Child::~Child() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (output >= 0)
        close(output);
}

bool Child::ReadLine(std::string& line, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::size_t end = buffered.find('\n');
        // A line already buffered is returned even when the time is up.
        if (end != std::string::npos) {
            line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd waiter{output, POLLIN, 0};
        if (left <= 0 || poll(&waiter, 1, static_cast<int>(left)) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = read(output, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        buffered.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace bench
