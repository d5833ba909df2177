// The common half of the port map: folder entries first, then the detected devices numbered
// into the COM numbers that are still free.
#include "PortMap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

constexpr int lastComNumber = 20;

// ttyS first, then ttyUSB, then ttyACM, then any other kind by name; within a kind by number.
auto DetectionOrder(const std::string& kernelName) {
    const auto digits = kernelName.find_first_of("0123456789");
    const std::string kind = kernelName.substr(0, digits);
    static const std::string known[] = {"ttyS", "ttyUSB", "ttyACM"};
    const auto rank = std::find(std::begin(known), std::end(known), kind) - std::begin(known);
    long number = -1;
    if (digits != std::string::npos)
        number = std::strtol(kernelName.c_str() + digits, nullptr, 10);
    return std::make_tuple(rank, kind, number, kernelName);
}

bool DetectionEnabled() {
    const char* setting = std::getenv("NUVAR_PORT_DETECTION");
    return setting == nullptr || std::string_view(setting) != "off";
}

} // namespace

int PortMap::ComNumber(const std::string& name) {
    // Nine digits at most, so the number always fits.
    if (name.size() < 4 || name.size() > 12 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return 0;
    int number = 0;
    for (char c : std::string_view(name).substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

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

bool PortMap::RegisteredPorts(std::vector<PortEntry>& ports) const {
    ports.clear();
    bool readable = ReadFolder(folder, ports);
    std::vector<DetectedDevice> devices;
    if (detection && !detection(devices))
        readable = false;
    std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) {
        return DetectionOrder(a.kernelName) < DetectionOrder(b.kernelName);
    });

    bool taken[lastComNumber + 1] = {};
    for (const auto& entry : ports) {
        const int number = ComNumber(entry.name);
        if (number <= lastComNumber)
            taken[number] = true;
    }
    int next = 1;
    for (const auto& device : devices) {
        // A device that a folder link already names keeps that one name.
        if (std::any_of(ports.begin(), ports.end(),
                        [&](const PortEntry& entry) { return entry.path == device.path; }))
            continue;
        while (next <= lastComNumber && taken[next])
            ++next;
        if (next > lastComNumber)
            break;
        taken[next] = true;
        ports.push_back({"COM" + std::to_string(next), device.path, device.product, device.maker});
    }
    std::sort(ports.begin(), ports.end(), [](const PortEntry& a, const PortEntry& b) {
        return ComNumber(a.name) < ComNumber(b.name);
    });
    return readable;
}

std::optional<std::string> PortMap::Resolve(const std::string& name) const {
    const int number = ComNumber(name);
    if (number < 1 || number > lastComNumber)
        return std::nullopt;
    std::vector<PortEntry> ports;
    RegisteredPorts(ports);
    for (const auto& entry : ports) {
        if (entry.name == name)
            return entry.path;
    }
    return std::nullopt;
}
