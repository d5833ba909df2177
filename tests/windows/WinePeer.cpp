// nuvar-wine-peer: simulated locators that misbehave from their first line on, for the Windows
// tests under wine, which cannot reach a simulator's faults from the other side of the line.
// Prints "COMn <pseudo-terminal>" for each, then "ready", and serves until SIGTERM or SIGINT.
// --pace sets one rate for all of them.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TrailingPeer.h"
#include "sim/LocatorSim.h"

namespace {

struct PortRequest {
    int com;
    sim::Fault fault;
    bool trailing = false; // a TrailingPeer in place of a simulated locator
};

bool ParseFault(const std::string& name, PortRequest& request) {
    if (name == "--hangup")
        request.fault = sim::Fault::HangUp;
    else if (name == "--nul")
        request.fault = sim::Fault::NulBytes;
    else if (name == "--trailing")
        request.trailing = true;
    else
        return false;
    return true;
}

bool ParseArguments(int argc, char** argv, std::vector<PortRequest>& requests, int& pace) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--pace") {
            pace = value;
            continue;
        }
        PortRequest request{value, sim::Fault::None};
        if (!ParseFault(argv[i], request) || request.com < 1)
            return false;
        requests.push_back(request);
    }
    return argc % 2 == 1 && !requests.empty() && pace >= 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<PortRequest> requests;
    int pace = 0;
    if (!ParseArguments(argc, argv, requests, pace)) {
        std::fprintf(stderr,
                     "Usage: %s [--pace BAUD] {--hangup N | --nul N | --trailing N}...\n"
                     "  --pace BAUD   send and take bytes at this rate (default: at once)\n"
                     "  --hangup N    COMn closes its line at the first command\n"
                     "  --nul N       COMn puts a NUL byte before every byte of each reply\n"
                     "  --trailing N  COMn answers each line L with \"10 L\" and, in the same\n"
                     "                write, a line of no command (not paced)\n",
                     argv[0]);
        return 2;
    }

    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    std::vector<std::unique_ptr<sim::LocatorSim>> devices;
    std::vector<std::unique_ptr<TrailingPeer>> trailing;
    for (const PortRequest& request : requests) {
        bool started = false;
        std::string path;
        if (request.trailing) {
            trailing.push_back(std::make_unique<TrailingPeer>());
            started = trailing.back()->Start();
            path = trailing.back()->SlavePath();
        } else {
            devices.push_back(std::make_unique<sim::LocatorSim>());
            sim::LocatorSim& device = *devices.back();
            device.SetFault("*", request.fault, request.fault == sim::Fault::HangUp);
            device.SetPacing(pace);
            started = device.Start();
            path = device.SlavePath();
        }
        if (!started) {
            std::fprintf(stderr, "%s: cannot open a pseudo-terminal: %s\n", argv[0],
                         std::strerror(errno));
            return 1;
        }
        std::printf("COM%d %s\n", request.com, path.c_str());
    }
    std::printf("ready\n");
    std::fflush(stdout);

    int taken = 0;
    while (sigwait(&endSignals, &taken) != 0) {
    }
    return 0;
}
