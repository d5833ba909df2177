// What a user waits for, from outside: the program and the simulated locator each run as a process
// of their own, on the X server of DISPLAY; the program's line rate is set to the simulator's
// pace in its settings dialog, and the menu's Connect, Write and Disconnect are pressed with a
// click and a key through the server's test extension, as a user presses them. A press runs to
// the last byte the simulator put on the line, which the simulator's own timestamps give. Beside
// it, on the same line, a client on one thread with no window sends the same lines and reads each
// reply up to its CR LF with the program's serial code: the floor.
//   bench_window_press PROGRAM SIMULATOR [--runs N] [--bauds 2400,9600,38400] [--raw]
//     [--dialog OPEN_MS CLOSE_MS HAND_OVERS] [--compare FILE] [--chunks K --between COMMAND]
// --dialog gives the bare dialog's figures of the same run, as `bench_bare_dialog --raw` prints
// them, against which the rows are judged.
// --raw prints per run: baud, then the window's and the floor's milliseconds for Connect and then
// for Write. --compare FILE holds bench/press-check's figures of the same bauds ("BAUD CONNECT
// WRITE", milliseconds beyond the floor, a line a run or their medians); a row says how far apart
// the two medians are. --chunks K --between COMMAND takes the runs in K parts, and runs the shell
// command COMMAND before each, so that a second measure can take its runs in turn with these.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Budget.h"
#include "Child.h"
#include "FloorClient.h"
#include "Table.h"
#include "XKeyboard.h"
#include "device/CConnOptions.h"
#include "link/PortMap.h"
#include "link/Rs232.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int ReportWaitMs = 5000;
// The line is taken as done once this long has gone by without a byte after a whole reply.
constexpr int DoneAfterQuietMs = 120;
// A user's press comes from a window that has done its pending work: the window runs this long
// between the end of one command and the menu opened for the next, and the menu this long before
// its item's key.
constexpr int SettleMs = 200;
constexpr int MenuOpenMs = 120;
constexpr int OperationLimitMs = 20000;

struct Line {
    bool received = false; // taken by the simulator: a command
    bool whole = false;
    long long firstNs = 0, lastNs = 0;
    std::size_t bytes = 0;
    std::string shown;
};

long long Ns(Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The simulator as a process of its own, with its timestamps.
class Simulator {
public:
    Simulator(const std::string& program, const std::string& folder, int baud)
        : child({program, "--folder", folder, "--pace", std::to_string(baud), "--quiet",
                 "--timestamps"},
                {}) {
        std::string banner;
        ready = child.Started() && child.ReadLine(banner, ReportWaitMs) &&
                banner.find("COM1 -> ") != std::string::npos;
    }
    bool Ready() const { return ready; }

    bool Report(std::vector<Line>& lines) {
        lines.clear();
        if (kill(child.Pid(), SIGUSR1) != 0)
            return false;
        for (std::string text; child.ReadLine(text, ReportWaitMs);) {
            if (text == ".")
                return true;
            std::istringstream in(text);
            std::string mark, direction;
            Line line;
            in >> mark >> direction >> line.firstNs >> line.lastNs >> line.bytes;
            std::getline(in, line.shown);
            if (!line.shown.empty())
                line.shown.erase(0, 1);
            line.received = direction == "<";
            line.whole = mark == "@";
            lines.push_back(line);
        }
        return false;
    }

    bool Forget() {
        std::string text;
        return kill(child.Pid(), SIGUSR2) == 0 && child.ReadLine(text, ReportWaitMs) && text == ".";
    }

    // Waits until the last line is a whole reply and nothing has moved on the line for a while.
    bool AwaitDone(std::vector<Line>& lines) {
        const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(OperationLimitMs);
        while (Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(DoneAfterQuietMs / 3));
            if (!Report(lines))
                return false;
            if (lines.empty() || lines.back().received || !lines.back().whole)
                continue;
            long long last = 0;
            for (const Line& line : lines)
                last = std::max(last, line.lastNs);
            if (Ns(Clock::now()) - last > DoneAfterQuietMs * 1'000'000LL)
                return true;
        }
        return false;
    }

private:
    bench::Child child;
    bool ready = false;
};

struct Operation {
    double windowMs = 0;
    double floorMs = 0;
    double wireMs = 0;
    std::vector<std::string> commands; // as shown: a password masked
};

struct Run {
    Operation connect, write;
};

// From `start` to the last byte the simulator sent; the wire time of everything on the line.
void Measure(const std::vector<Line>& lines, long long startNs, int baud, double& ms,
             double* wireMs) {
    long long lastSent = startNs;
    std::size_t bytes = 0;
    for (const Line& line : lines) {
        bytes += line.bytes;
        if (!line.received)
            lastSent = std::max(lastSent, line.lastNs);
    }
    ms = double(lastSent - startNs) / 1e6;
    if (wireMs != nullptr)
        *wireMs = double(bytes) * bench::BitsPerByte * 1e3 / baud;
}

// Every reply accepted: a box of a refusal or a failure would make the run no figure.
bool AllAccepted(const std::vector<Line>& lines, Operation& operation) {
    operation.commands.clear();
    bool accepted = !lines.empty();
    for (const Line& line : lines) {
        if (line.received)
            operation.commands.push_back(line.shown);
        else
            accepted = accepted && line.whole && line.shown.rfind("10 ", 0) == 0;
    }
    return accepted;
}

// The line as the program wrote it: the password it logs in with and writes back is the
// program's default, which the simulator has too.
std::string Unmasked(const std::string& shown) {
    for (const char* masked : {"PASS *****", "SPAS *****"})
        if (shown == masked)
            return shown.substr(0, 5) + CConnOptions::DefaultPassword();
    return shown;
}

// The floor: the same lines written one after another, each reply read up to its CR LF.
bool Floor(RS232& port, Simulator& sim, int baud, Operation& operation) {
    if (!sim.Forget())
        return false;
    const long long start = Ns(Clock::now());
    for (const std::string& command : operation.commands)
        if (!bench::SendAndAwaitReply(port, Unmasked(command) + "\r\n"))
            return false;
    std::vector<Line> lines;
    if (!sim.Report(lines))
        return false;
    Measure(lines, start, baud, operation.floorMs, nullptr);
    return true;
}

// A command of the menu: the click opens the first menu, the keys go on to the menu that holds
// the command (Right), and the item's underlined letter presses it.
struct Menu {
    int menusRight;
    uint32_t item;
};
constexpr Menu Connect{0, 'p'};
constexpr Menu Write{1, 'z'};
constexpr Menu Disconnect{0, 'r'};
constexpr uint32_t KeysymRight = 0xff53;
constexpr uint32_t KeysymTab = 0xff09;
constexpr uint32_t KeysymReturn = 0xff0d;

// Opens the menu, presses the item, and waits for the line to be done; gives the press's moment.
bool Press(bench::XKeyboard& keyboard, Simulator& sim, Menu menu, std::vector<Line>& lines,
           long long& pressNs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    if (!sim.Forget())
        return false;
    keyboard.Click();
    for (int i = 0; i < menu.menusRight; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(MenuOpenMs));
        keyboard.Key(KeysymRight);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(MenuOpenMs));
    pressNs = Ns(keyboard.Key(menu.item));
    return sim.AwaitDone(lines);
}

// The program's line rate set to the simulator's pace, as a user sets it: "Ustawienia programu"
// in the second menu, Tab to the rate, its first digit picks it, Enter presses OK.
bool SetLineRate(bench::XKeyboard& keyboard, int baud) {
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    keyboard.Click();
    std::this_thread::sleep_for(std::chrono::milliseconds(MenuOpenMs));
    keyboard.Key(KeysymRight);
    std::this_thread::sleep_for(std::chrono::milliseconds(MenuOpenMs));
    keyboard.Key('g');
    const xcb_window_t dialog = keyboard.FindWindow("Ustawienia połączenia", 5000);
    if (dialog == 0)
        return false;
    keyboard.Focus(dialog);
    std::this_thread::sleep_for(std::chrono::milliseconds(MenuOpenMs));
    for (int i = 0; i < 3; ++i)
        keyboard.Key(KeysymTab);
    keyboard.Key(static_cast<uint32_t>(std::to_string(baud).front()));
    keyboard.Key(KeysymReturn);
    std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
    return true;
}

bool RunAt(const std::string& program, const std::string& simulatorProgram, int baud, int runs,
           std::vector<Run>& results) {
    char pattern[] = "/tmp/nuvar-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    const std::string home = pattern;
    struct Removal {
        std::string path;
        ~Removal() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } removal{home};
    const std::string folder = home + "/nuvar-konfigurator/ports";
    std::filesystem::create_directories(home + "/runtime");
    std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
    Simulator sim(simulatorProgram, folder, baud);
    if (!sim.Ready())
        return false;
    bench::XKeyboard keyboard;
    if (!keyboard.Ready()) {
        std::fprintf(stderr, "bench_window_press: no X server with its test extension\n");
        return false;
    }
    bench::Child window({program},
                        {"XDG_CONFIG_HOME=" + home, "XDG_RUNTIME_DIR=" + home + "/runtime",
                         "NUVAR_PORT_DETECTION=off", "QT_QPA_PLATFORM=xcb"});
    const xcb_window_t shown = keyboard.FindWindow("Nuvar - Konfigurator", 20000);
    // The pointer rests on the title of the first menu, near its start.
    if (shown == 0 || !keyboard.PointAt(shown, 12, 8) || !SetLineRate(keyboard, baud))
        return false;
    PortMap::Instance().SetFolder(folder);
    PortMap::Instance().SetDetectionSource({});
    CConnOptions options;
    options.baudRate = baud;
    RS232 floorPort;
    if (!floorPort.Configure(options.port, options.baudRate, options.parity, options.stopBits,
                             options.timeout))
        return false;
    for (int i = 0; i < runs; ++i) {
        Run run;
        std::vector<Line> lines;
        long long press = 0;
        for (auto [menu, operation] :
             {std::pair{Connect, &run.connect}, std::pair{Write, &run.write}}) {
            if (!Press(keyboard, sim, menu, lines, press) || !AllAccepted(lines, *operation)) {
                std::fprintf(stderr,
                             "bench_window_press: a press at %d baud did not run as "
                             "expected; the line had:\n",
                             baud);
                for (const Line& line : lines)
                    std::fprintf(stderr, "  %s %zu %s\n", line.received ? "<" : ">", line.bytes,
                                 line.shown.c_str());
                return false;
            }
            Measure(lines, press, baud, operation->windowMs, &operation->wireMs);
        }
        // Nothing changed on the pages, so the disconnect asks nothing.
        if (!Press(keyboard, sim, Disconnect, lines, press))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(SettleMs));
        const bool floored = floorPort.Open() && Floor(floorPort, sim, baud, run.connect) &&
                             Floor(floorPort, sim, baud, run.write);
        floorPort.Close();
        if (!floored)
            return false;
        results.push_back(std::move(run));
    }
    return true;
}

// Gives the median beyond the floor.
double PrintRows(const char* name, int baud, const std::vector<Run>& runs, Operation Run::*which,
                 const bench::Allowance& allowance) {
    std::vector<double> window, floor, beyond;
    for (const Run& run : runs) {
        const Operation& operation = run.*which;
        window.push_back(operation.windowMs);
        floor.push_back(operation.floorMs);
        beyond.push_back(operation.windowMs - operation.floorMs);
    }
    const Operation& last = runs.back().*which;
    const double excess = bench::Median(beyond);
    const double allowed = allowance.Ms(last.commands.size());
    bench::Row(std::string(name) + " pressed at " + std::to_string(baud) +
                   " baud, on an X server (Xvfb), out of process: press to last byte, beyond the "
                   "floor client",
               bench::Format("%.1f ms", excess) +
                   bench::Format(" (window %.1f ms", bench::Median(window)) +
                   bench::Format("; floor %.1f ms", bench::Median(floor)) +
                   bench::Format("; wire %.1f ms; ", last.wireMs) +
                   std::to_string(last.commands.size()) + " exchanges; medians of " +
                   std::to_string(runs.size()) + ")",
               bench::Format("<= %.1f ms (", allowed) + allowance.Terms() + ")", excess <= allowed);
    return excess;
}

// The two out-of-process measures side by side: they must agree within this.
constexpr double AgreeMs = 1.0;

bool CompareRow(const char* file, int baud, double connect, double write) {
    FILE* in = std::fopen(file, "r");
    if (in == nullptr)
        return false;
    int read = 0;
    double oneConnect = 0, oneWrite = 0;
    std::vector<double> connects, writes;
    while (std::fscanf(in, "%d %lf %lf", &read, &oneConnect, &oneWrite) == 3) {
        if (read == baud) {
            connects.push_back(oneConnect);
            writes.push_back(oneWrite);
        }
    }
    std::fclose(in);
    if (connects.empty()) {
        std::fprintf(stderr, "bench_window_press: %s has no figures at %d baud\n", file, baud);
        return false;
    }
    const double otherConnect = bench::Median(connects);
    const double otherWrite = bench::Median(writes);
    const double apart = std::max(std::abs(connect - otherConnect), std::abs(write - otherWrite));
    bench::Row("bench/press-check against the rows above at " + std::to_string(baud) +
                   " baud: Connect, Write beyond the floor",
               bench::Format("%.1f ms", otherConnect) + bench::Format(", %.1f ms", otherWrite) +
                   bench::Format(" (at most %.1f ms apart)", apart),
               bench::Format("within %.1f ms", AgreeMs), apart <= AgreeMs);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: bench_window_press PROGRAM SIMULATOR [--runs N] [--bauds "
                     "2400,9600,38400] [--raw] [--dialog OPEN_MS CLOSE_MS HAND_OVERS] [--compare "
                     "FILE] [--chunks K --between COMMAND]\n");
        return 2;
    }
    int runs = 15;
    std::vector<int> bauds = {2400, 9600, 38400};
    bool raw = false;
    const char* compare = nullptr;
    const char* between = nullptr;
    int chunks = 1;
    bench::BareFigures bare;
    for (int i = 3; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && more)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--bauds") == 0 && more)
            bauds = bench::ParseBauds(argv[++i]);
        else if (std::strcmp(argv[i], "--dialog") == 0 && i + 3 < argc) {
            bare.openMs = std::atof(argv[++i]);
            bare.closeMs = std::atof(argv[++i]);
            if (!bench::ParseHandOvers(argv[++i], bare))
                runs = 0;
        } else if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (std::strcmp(argv[i], "--compare") == 0 && more)
            compare = argv[++i];
        else if (std::strcmp(argv[i], "--chunks") == 0 && more)
            chunks = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--between") == 0 && more)
            between = argv[++i];
        else
            runs = 0;
    }
    if (runs <= 0 || bauds.empty() || chunks <= 0 || runs % chunks != 0) {
        std::fprintf(stderr, "bench_window_press: bad options\n");
        return 2;
    }
    for (int baud : bauds) {
        std::vector<Run> results;
        for (int chunk = 0; chunk < chunks; ++chunk) {
            if (between != nullptr && std::system(between) != 0) {
                std::fprintf(stderr, "bench_window_press: '%s' failed\n", between);
                return 1;
            }
            if (!RunAt(argv[1], argv[2], baud, runs / chunks, results)) {
                std::fprintf(stderr, "bench_window_press: the presses at %d baud did not run\n",
                             baud);
                return 1;
            }
        }
        if (raw) {
            for (const Run& run : results)
                std::printf("%d %.3f %.3f %.3f %.3f\n", baud, run.connect.windowMs,
                            run.connect.floorMs, run.write.windowMs, run.write.floorMs);
            std::fflush(stdout);
            continue;
        }
        const double connect =
            PrintRows("Connect", baud, results, &Run::connect, bench::ConnectAllowance(bare, baud));
        const double write =
            PrintRows("Write", baud, results, &Run::write, bench::WriteAllowance(bare, baud));
        if (compare != nullptr && !CompareRow(compare, baud, connect, write))
            return 1;
    }
    return 0;
}
