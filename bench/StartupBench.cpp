// Start-up of the program against a bare Qt program: the time from exec to the main window
// painted, and the peak resident memory, each the median of several alternating starts. The bare
// program started with --pages shows a menu bar and a page control holding the same kinds of
// controls as the program's, and loads Qt's Polish translation, as the program does. Offscreen
// unless QT_QPA_PLATFORM names another platform; PLACE, when given, says where the windows were
// shown.
//   bench_startup PROGRAM BARE_PROGRAM [PLACE]
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Table.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

struct Start {
    bool shown = false;
    double ms = 0;
    double peakMb = 0;
};

// Reads the child's standard output until its "shown" line or its end.
bool AwaitShown(int fd) {
    std::string seen;
    char buffer[256];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        seen.append(buffer, static_cast<size_t>(got));
        if (seen.find("shown\n") != std::string::npos)
            return true;
    }
}

// Starts `program`, waits for its report, then ends it with SIGTERM, as a user's session would.
Start StartOnce(const char* program, const char* argument = nullptr) {
    Start start;
    int out[2];
    if (pipe(out) != 0)
        return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t pid = 0;
    const Clock::time_point begin = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return start;
    }
    start.shown = AwaitShown(out[0]);
    start.ms = bench::Ms(Clock::now() - begin);
    kill(pid, SIGTERM);
    close(out[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    start.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return start;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_startup PROGRAM BARE_PROGRAM [PLACE]\n");
        return 2;
    }
    const std::string place = argc == 4 ? std::string(", ") + argv[3] : std::string();
    // The report of the first paint comes from a plugin that Qt loads into each program.
    setenv("QT_QPA_GENERIC_PLUGINS", "shownreport", 1);
    if (getenv("QT_PLUGIN_PATH") == nullptr) {
        std::fprintf(stderr, "bench_startup: QT_PLUGIN_PATH must name the folder of the report "
                             "plugin\n");
        return 2;
    }
    setenv("NUVAR_PORT_DETECTION", "off", 1);
    if (getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    constexpr int starts = 21;
    constexpr double Allowed = 1.10;
    std::vector<double> programMs, bareMs, textMs, programMb, bareMb, textMb;
    // One start of each first, so that all find their libraries in the page cache.
    for (int i = -1; i < starts; ++i) {
        const Start program = StartOnce(argv[1]);
        const Start bare = StartOnce(argv[2]);
        const Start text = StartOnce(argv[2], "--pages");
        if (!program.shown || !bare.shown || !text.shown) {
            std::fprintf(stderr, "bench_startup: %s did not report its window shown\n",
                         program.shown ? argv[2] : argv[1]);
            return 1;
        }
        if (i < 0)
            continue;
        programMs.push_back(program.ms);
        bareMs.push_back(bare.ms);
        textMs.push_back(text.ms);
        programMb.push_back(program.peakMb);
        bareMb.push_back(bare.peakMb);
        textMb.push_back(text.peakMb);
    }
    const double ms = bench::Median(programMs);
    const double mb = bench::Median(programMb);
    const double timeRatio = ms / bench::Median(textMs);
    const double memoryRatio = mb / bench::Median(textMb);
    bench::Row("Start-up" + place +
                   ": exec to main window painted, program / Qt main window with a menu bar, a "
                   "page control holding the same kinds of controls and Qt's Polish translation",
               bench::Format("%.2f", timeRatio) + bench::Format(" (%.1f ms", ms) +
                   bench::Format(" against %.1f ms, medians of ", bench::Median(textMs)) +
                   std::to_string(starts) + ")",
               bench::Format("<= %.2f", Allowed), timeRatio <= Allowed);
    bench::Row("Start-up" + place + ": peak resident memory, program / the same window",
               bench::Format("%.2f", memoryRatio) + bench::Format(" (%.1f MB", mb) +
                   bench::Format(" against %.1f MB)", bench::Median(textMb)),
               bench::Format("<= %.2f", Allowed), memoryRatio <= Allowed);
    bench::Row("Start-up" + place + " against an empty Qt main window: time, memory",
               bench::Format("%.2f", ms / bench::Median(bareMs)) +
                   bench::Format(", %.2f", mb / bench::Median(bareMb)) +
                   bench::Format(" (%.1f ms", bench::Median(bareMs)) +
                   bench::Format(", %.1f MB)", bench::Median(bareMb)),
               "");
    return 0;
}
