// link_open_probe COMn: opens the port as the user it runs as and prints why it did not open:
// the kind of failure, the group to join (or -) and the device, on one line.
#include <cstdio>

#include "link/Rs232.h"

namespace {

const char* KindName(OpenFailure::Kind kind) {
    switch (kind) {
    case OpenFailure::Kind::None:
        return "None";
    case OpenFailure::Kind::NoDevice:
        return "NoDevice";
    case OpenFailure::Kind::NoPermission:
        return "NoPermission";
    case OpenFailure::Kind::HeldByProcess:
        return "HeldByProcess";
    case OpenFailure::Kind::ExclusiveMode:
        return "ExclusiveMode";
    case OpenFailure::Kind::SettingsRefused:
        return "SettingsRefused";
    case OpenFailure::Kind::InUseOrNoAccess:
        return "InUseOrNoAccess";
    case OpenFailure::Kind::Other:
        return "Other";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s COMn\n", argv[0]);
        return 2;
    }
    RS232 port;
    if (!port.Configure(argv[1], 9600, 0, 1, 200))
        return 2;
    port.Open();
    const OpenFailure& failure = port.LastOpenFailure();
    std::printf("%s %s %s\n", KindName(failure.kind),
                failure.group.empty() ? "-" : failure.group.c_str(), failure.device.c_str());
    return 0;
}
