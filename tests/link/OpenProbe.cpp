// link_open_probe COMn [FOLDER [race]]: opens the port as the user it runs as and prints why it
// did not open: the kind of failure, the group to join (or -) and the device, and for a holder
// its pid and name, on one line. FOLDER is the port folder to use. With "race" it opens only once
// a byte arrives on its standard input, and keeps a port it opened until that input closes.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "link/PortMap.h"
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
    case OpenFailure::Kind::OrphanedExclusiveMode:
        return "OrphanedExclusiveMode";
    case OpenFailure::Kind::NotSerial:
        return "NotSerial";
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
    if (argc < 2 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "race") != 0)) {
        std::fprintf(stderr, "Usage: %s COMn [FOLDER [race]]\n", argv[0]);
        return 2;
    }
    if (argc >= 3)
        PortMap::Instance().SetFolder(argv[2]);
    const bool race = argc == 4;
    char byte = 0;
    if (race && read(STDIN_FILENO, &byte, 1) != 1)
        return 2;
    RS232 port;
    if (!port.Configure(argv[1], 9600, 0, 1, 200))
        return 2;
    port.Open();
    const OpenFailure& failure = port.LastOpenFailure();
    std::string holder;
    if (failure.kind == OpenFailure::Kind::HeldByProcess)
        holder = " " + std::to_string(failure.pid) + " " + failure.process;
    std::printf("%s %s %s%s\n", KindName(failure.kind),
                failure.group.empty() ? "-" : failure.group.c_str(), failure.device.c_str(),
                holder.c_str());
    std::fflush(stdout);
    while (race && port.IsOpen() && read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
