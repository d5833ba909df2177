// nuvar-wine-peer: simulated locators that misbehave from their first line on, for the Windows
// tests under wine, which cannot reach a simulator's faults from the other side of the line.
// Prints "COMn <pseudo-terminal>" for each, then "ready", and serves until SIGTERM or SIGINT.
// --pace sets one rate for all of them.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EndSignals.h"
#include "PeerLine.h"
#include "TrailingPeer.h"
#include "sim/LocatorSim.h"

namespace {

// What serves a COM port: a simulated locator with a fault, a TrailingPeer, or a line that nobody
// reads.
enum class Peer { Locator, Trailing, Deaf };

struct PortRequest {
    int com;
    sim::Fault fault;
    Peer peer = Peer::Locator;
};

bool ParseFault(const std::string& name, PortRequest& request) {
    if (name == "--hangup")
        request.fault = sim::Fault::HangUp;
    else if (name == "--nul")
        request.fault = sim::Fault::NulBytes;
    else if (name == "--trailing")
        request.peer = Peer::Trailing;
    else if (name == "--deaf")
        request.peer = Peer::Deaf;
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
        // `trailing` keeps its default of false, and ParseFault then sets either the fault or that
        // flag. A port that is no number becomes 0 and is refused below.
        PortRequest request{value, sim::Fault::None};
        if (!ParseFault(argv[i], request) || request.com < 1)
            return false;
        requests.push_back(request);
    }
    // Options come in pairs, so argc is odd with the program name: "--pace 600 --nul 3" gives 5. A
    // last option without its value makes it even and is refused.
    return argc % 2 == 1 && !requests.empty() && pace >= 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<PortRequest> requests;
    int pace = 0;
    if (!ParseArguments(argc, argv, requests, pace)) {
        std::fprintf(stderr,
                     "Usage: %s [--pace BAUD] {--hangup N | --nul N | --trailing N | --deaf N}...\n"
                     "  --pace BAUD   send and take bytes at this rate (default: at once)\n"
                     "  --hangup N    COMn closes its line at the first command\n"
                     "  --nul N       COMn puts a NUL byte before every byte of each reply\n"
                     "  --trailing N  COMn answers each line L with \"10 L\" and, in the same\n"
                     "                write, a line of no command (not paced)\n"
                     "  --deaf N      nothing reads what is sent to COMn, so a long write fills\n"
                     "                the line\n",
                     argv[0]);
        return 2;
    }

    const EndSignals end;

    std::vector<std::unique_ptr<sim::LocatorSim>> devices;
    std::vector<std::unique_ptr<TrailingPeer>> trailing;
    std::vector<std::unique_ptr<PeerLine>> deaf;
    for (const PortRequest& request : requests) {
        bool started = false;
        std::string path;
        if (request.peer == Peer::Trailing) {
            trailing.push_back(std::make_unique<TrailingPeer>());
            started = trailing.back()->Start();
            path = trailing.back()->SlavePath();
        } else if (request.peer == Peer::Deaf) {
            deaf.push_back(std::make_unique<PeerLine>());
            started = deaf.back()->Open();
            path = deaf.back()->SlavePath();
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

    end.Wait();
    return 0;
}
