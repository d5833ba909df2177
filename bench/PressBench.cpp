// What a user waits for, inside one process: the real main window's Connect and Write triggered
// as their menu items are, against the simulated locator pacing every byte at the wire's rate,
// timed from the press to the last byte the simulator put on the line. Beside it, in the same
// run and on the same line, a client on one thread with no window sends the same lines and reads
// the same replies: the floor. Offscreen no X event can press anything: bench/run takes the
// offscreen figures here, and those on an X server from bench_window_press.
//   bench_press [--runs N] [--bauds 2400,9600,38400] [--place TEXT] [--raw]
//     [--dialog OPEN_MS CLOSE_MS HAND_OVERS]
// --dialog gives the bare dialog's figures of the same run, as `bench_bare_dialog --raw` prints
// them, against which the rows are judged.
// --raw prints one line per run instead of the table: baud, then for Connect and Write the
// window's and the floor's milliseconds, then the window's from the press to its first byte, then
// the median gap between a reply and the next command in microseconds, window and floor, for
// Connect and Write.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchPort.h"
#include "Budget.h"
#include "EventLoop.h"
#include "FloorClient.h"
#include "Table.h"
#include "link/Rs232.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSynchronize.h"
#include "ui/FormMain.h"

namespace {
using Clock = std::chrono::steady_clock;

// Answers every box at once and counts them; a run that shows one is no figure.
class BoxAnswerer {
public:
    BoxAnswerer() {
        previous =
            platform::SetBoxHandler([this](const std::string&, const std::string&, unsigned) {
                ++count;
                return platform::AnswerOk;
            });
    }
    ~BoxAnswerer() { platform::SetBoxHandler(previous); }
    int count = 0;

private:
    platform::BoxHandler previous;
};

struct Operation {
    double windowMs = 0;
    double floorMs = 0;
    double wireMs = 0;
    double firstByteMs = 0; // the window's: from the press to the first byte of its first command
    double windowGapUs = 0; // median from a reply's last byte to the next command's first byte
    double floorGapUs = 0;
    std::vector<std::string> lines; // as the window sent them, CR LF included
};

struct Run {
    Operation connect, write;
};

// From `start` to the last byte the simulator sent; the wire time of all it took and sent.
void Measure(sim::LocatorSim& sim, Clock::time_point start, int baud, double& ms,
             double* wireMs = nullptr, double* firstByteMs = nullptr) {
    const std::vector<sim::LocatorSim::TimePoint> sent = sim.SentTimes();
    ms = sent.empty() ? 0 : bench::Ms(sent.back() - start);
    if (wireMs != nullptr) {
        const std::vector<sim::LocatorSim::TimePoint> received = sim.ReceivedTimes();
        if (firstByteMs != nullptr && !received.empty())
            *firstByteMs = bench::Ms(received.front() - start);
        const size_t bytes = sim.ReceivedBytes().size() + sim.SentBytes().size();
        *wireMs = double(bytes) * bench::BitsPerByte * 1e3 / baud;
    }
}

// The median time from the last byte of each reply to the first byte of the next command.
double MedianGapUs(const sim::LocatorSim& sim) {
    const std::string received = sim.ReceivedBytes();
    const std::string sent = sim.SentBytes();
    const std::vector<sim::LocatorSim::TimePoint> receivedAt = sim.ReceivedTimes();
    const std::vector<sim::LocatorSim::TimePoint> sentAt = sim.SentTimes();
    std::vector<size_t> replyEnds, commandStarts;
    for (size_t i = 0; i < sent.size(); ++i)
        if (sent[i] == '\n')
            replyEnds.push_back(i);
    for (size_t i = 0; i + 1 < received.size(); ++i)
        if (received[i] == '\n')
            commandStarts.push_back(i + 1);
    std::vector<double> gaps;
    for (size_t k = 0; k < replyEnds.size() && k < commandStarts.size(); ++k)
        if (replyEnds[k] < sentAt.size() && commandStarts[k] < receivedAt.size())
            gaps.push_back(std::chrono::duration<double, std::micro>(receivedAt[commandStarts[k]] -
                                                                     sentAt[replyEnds[k]])
                               .count());
    return bench::Median(gaps);
}

// The floor: the same lines written one after another, each reply read up to its CR LF.
bool Floor(RS232& port, sim::LocatorSim& sim, int baud, Operation& operation) {
    sim.ClearReceived();
    const Clock::time_point start = Clock::now();
    for (const std::string& line : operation.lines)
        if (!bench::SendAndAwaitReply(port, line))
            return false;
    Measure(sim, start, baud, operation.floorMs);
    operation.floorGapUs = MedianGapUs(sim);
    return true;
}

// A user's press comes from a window that has done its pending work, painted what the last
// command changed among it: the event loop runs for a moment before each press.
constexpr int SettleMs = 50;

void Settle() {
    bench::RunEventLoopFor(SettleMs);
}

// The pointer rests where a click on the command left it: on the command's item in its menu,
// which opens under the menu's title in the menu bar.
void PointAt(QMenuBar* bar, QMenu* menu, QAction* action) {
    const QRect title = bar->actionGeometry(menu->menuAction());
    const QPoint item = menu->actionGeometry(action).center();
    QCursor::setPos(bar->mapToGlobal(title.bottomLeft()) + item);
}

// Presses a command of the window's menu and gives the moment of the press.
Clock::time_point Press(QMenuBar* bar, QMenu* menu, QAction* action, sim::LocatorSim& sim) {
    PointAt(bar, menu, action);
    Settle();
    sim.ClearReceived();
    const Clock::time_point press = Clock::now();
    action->trigger();
    return press;
}

bool RunAt(int baud, int runs, std::vector<Run>& results) {
    BoxAnswerer boxes;
    bench::BenchPort port;
    if (!port.Ready())
        return false;
    sim::LocatorSim& sim = port.Sim();
    sim.SetPacing(baud);
    sim.SetTimestamps(true);
    TFMain window;
    window.show();
    CConnOptions options = window.Manager().Options();
    options.baudRate = baud;
    if (!window.Manager().SetOptions(options))
        return false;
    RS232 floorPort;
    if (!floorPort.Configure(options.port, options.baudRate, options.parity, options.stopBits,
                             options.timeout))
        return false;
    bool ok = true;
    QTimer::singleShot(0, [&] {
        auto* bar = window.findChild<QMenuBar*>(QStringLiteral("MMMain"));
        const auto menu = [&window](const char* name) {
            return window.findChild<QMenu*>(QString::fromLatin1(name));
        };
        const auto action = [&window](const char* name) {
            return window.findChild<QAction*>(QString::fromLatin1(name));
        };
        for (int i = 0; i < runs && ok; ++i) {
            Run run;
            Clock::time_point press =
                Press(bar, menu("MMMainDevice"), action("MMMainConnect"), sim);
            Measure(sim, press, baud, run.connect.windowMs, &run.connect.wireMs,
                    &run.connect.firstByteMs);
            run.connect.lines = sim.ReceivedLines();
            run.connect.windowGapUs = MedianGapUs(sim);
            if (!action("MMMainDisconnect")->isEnabled()) {
                ok = false;
                break;
            }
            press = Press(bar, menu("MMMainSettings"), action("MMMainWrite"), sim);
            Measure(sim, press, baud, run.write.windowMs, &run.write.wireMs,
                    &run.write.firstByteMs);
            run.write.lines = sim.ReceivedLines();
            run.write.windowGapUs = MedianGapUs(sim);
            // Nothing changed on the pages, so the disconnect asks nothing.
            action("MMMainDisconnect")->trigger();
            ok = floorPort.Open() && Floor(floorPort, sim, baud, run.connect) &&
                 Floor(floorPort, sim, baud, run.write);
            floorPort.Close();
            results.push_back(std::move(run));
        }
        QCoreApplication::quit();
    });
    QApplication::exec();
    if (boxes.count != 0) {
        std::fprintf(stderr, "bench_press: %d message boxes came up at %d baud\n", boxes.count,
                     baud);
        return false;
    }
    return ok && results.size() == static_cast<size_t>(runs);
}

void PrintRows(const char* name, const bench::Allowance& allowance, int baud,
               const std::vector<Run>& runs, Operation Run::*which, const std::string& place) {
    std::vector<double> window, floor, beyond, ratio, floorRatio;
    for (const Run& run : runs) {
        const Operation& operation = run.*which;
        window.push_back(operation.windowMs);
        floor.push_back(operation.floorMs);
        beyond.push_back(operation.windowMs - operation.floorMs);
        ratio.push_back(operation.windowMs / operation.wireMs);
        floorRatio.push_back(operation.floorMs / operation.wireMs);
    }
    const Operation& last = runs.back().*which;
    const size_t exchanges = last.lines.size();
    const double allowed = allowance.Ms(exchanges);
    const double excess = bench::Median(beyond);
    bench::Row(std::string(name) + " pressed at " + std::to_string(baud) + " baud" + place +
                   ": press to last byte, beyond the floor client",
               bench::Format("%.1f ms", excess) +
                   bench::Format(" (window %.1f ms", bench::Median(window)) +
                   bench::Format(" = %.3f x wire", bench::Median(ratio)) +
                   bench::Format("; floor %.1f ms", bench::Median(floor)) +
                   bench::Format(" = %.3f x wire", bench::Median(floorRatio)) +
                   bench::Format("; wire %.1f ms; ", last.wireMs) + std::to_string(exchanges) +
                   " exchanges; medians of " + std::to_string(runs.size()) + ")",
               bench::Format("<= %.1f ms (", allowed) + allowance.Terms() + ")", excess <= allowed);
}
} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<int> bauds = {2400, 9600, 38400};
    std::string place;
    bool raw = false;
    bench::BareFigures bare;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && more)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--bauds") == 0 && more)
            bauds = bench::ParseBauds(argv[++i]);
        else if (std::strcmp(argv[i], "--place") == 0 && more)
            place = std::string(", ") + argv[++i];
        else if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (std::strcmp(argv[i], "--dialog") == 0 && i + 3 < argc) {
            bare.openMs = std::atof(argv[++i]);
            bare.closeMs = std::atof(argv[++i]);
            if (!bench::ParseHandOvers(argv[++i], bare))
                runs = 0;
        } else
            runs = 0;
    }
    if (runs <= 0 || bauds.empty()) {
        std::fprintf(stderr, "usage: bench_press [--runs N] [--bauds 2400,9600,38400] "
                             "[--place TEXT] [--raw] [--dialog OPEN_MS CLOSE_MS HAND_OVERS]\n");
        return 2;
    }
    setenv("NUVAR_PORT_DETECTION", "off", 1);
    QApplication application(argc, argv);
    platform::InstallQtMessageBox();
    platform::InstallQtSynchronize();
    for (int baud : bauds) {
        std::vector<Run> results;
        if (!RunAt(baud, runs, results)) {
            std::fprintf(stderr,
                         "bench_press: the connects and writes at %d baud did not run as "
                         "expected\n",
                         baud);
            return 1;
        }
        if (raw) {
            for (const Run& run : results)
                std::printf("%d %.3f %.3f %.3f %.3f %.3f %.3f %.0f %.0f %.0f %.0f\n", baud,
                            run.connect.windowMs, run.connect.floorMs, run.write.windowMs,
                            run.write.floorMs, run.connect.firstByteMs, run.write.firstByteMs,
                            run.connect.windowGapUs, run.connect.floorGapUs, run.write.windowGapUs,
                            run.write.floorGapUs);
            std::fflush(stdout);
            continue;
        }
        PrintRows("Connect", bench::ConnectAllowance(bare, baud), baud, results, &Run::connect,
                  place);
        PrintRows("Write", bench::WriteAllowance(bare, baud), baud, results, &Run::write, place);
    }
    return 0;
}
