// The common half of the port map: folder entries first, then the detected devices numbered
// into the COM numbers that are still free.
#include "link/PortMap.h"

#include "link/PortRules.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// ttyS first, then ttyUSB, then ttyACM, then any other kind by name; within a kind by number.
auto DetectionOrder(const std::string& kernelName) {
    // A name without digits gives npos here, so substr takes the whole name as the kind and the
    // number stays -1, ahead of numbered devices of that kind.
    const auto digits = kernelName.find_first_of("0123456789");
    const std::string kind = kernelName.substr(0, digits);
    static const std::string known[] = {"ttyS", "ttyUSB", "ttyACM"};
    // An unknown kind gets rank 3, one past the known ones. ttyUSB10 becomes (1, "ttyUSB", 10,
    // ...) and so follows ttyUSB2, which plain text order would reverse.
    const auto rank = std::find(std::begin(known), std::end(known), kind) - std::begin(known);
    long number = -1;
    if (digits != std::string::npos)
        number = std::strtol(kernelName.c_str() + digits, nullptr, 10);
    return std::make_tuple(rank, kind, number, kernelName);
}

// Only the exact text "off" disables detection; an empty value leaves it on. The variable is read
// when a map is built, so changing it later has no effect on that map.
bool DetectionEnabled() {
    const char* setting = std::getenv("NUVAR_PORT_DETECTION");
    return setting == nullptr || std::string_view(setting) != "off";
}

} // namespace

PortMap& PortMap::Instance() {
    static PortMap map;
    return map;
}

PortMap::PortMap()
    : folder(DefaultFolder()),
      detection(DetectionEnabled() ? SysfsDetection() : DetectionSource{}) {}

void PortMap::SetFolder(std::string newFolder) {
    folder = std::move(newFolder);
}

void PortMap::SetDetectionSource(DetectionSource source) {
    detection = std::move(source);
}

// False means that a source could not be read completely; `ports` still holds whatever was found.
bool PortMap::RegisteredPorts(std::vector<PortEntry>& ports) const {
    ports.clear();
    bool readable = ReadFolder(folder, ports);
    std::vector<DetectedDevice> devices;
    if (detection && !detection(devices))
        readable = false;
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        return DetectionOrder(a.kernelName) < DetectionOrder(b.kernelName);
    });

    // Slot 0 takes the names for which ComNumber gives 0. Larger numbers than LastComNumber stay
    // in the list but are not marked, as they would index past the array.
    bool taken[LastComNumber + 1] = {};
    for (const auto& entry : ports) {
        const int number = ComNumber(entry.name);
        if (number <= LastComNumber)
            taken[number] = true;
    }
    int next = FirstComNumber;
    for (const auto& device : devices) {
        // A device that a folder link already names keeps that one name.
        if (std::any_of(ports.begin(), ports.end(),
                        [&](const PortEntry& entry) { return entry.path == device.path; }))
            continue;
        // `next` never moves back, because every number behind it is taken. With COM3 taken and
        // `next` at 2, two new devices become COM2 and COM4.
        while (next <= LastComNumber && taken[next])
            ++next;
        // Devices left over when the numbers run out are dropped, and the result does not report
        // it.
        if (next > LastComNumber)
            break;
        taken[next] = true;
        ports.push_back({"COM" + std::to_string(next), device.path, device.product, device.maker});
    }
    std::sort(ports.begin(), ports.end(), [](const PortEntry& a, const PortEntry& b) {
        return ComNumber(a.name) < ComNumber(b.name);
    });
    return readable;
}

// The sources are read afresh on each call, so a detected device's number can change as other
// devices come and go. A partly failed read is no obstacle: the name may still be among the
// entries found.
std::optional<std::string> PortMap::Resolve(const std::string& name) const {
    if (!IsComName(name))
        return std::nullopt;
    std::vector<PortEntry> ports;
    RegisteredPorts(ports);
    for (const auto& entry : ports) {
        if (entry.name == name)
            return entry.path;
    }
    return std::nullopt;
}
