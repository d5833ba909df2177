// Which COM names (COM1 to COM20) the system has, and the device each one stands for.
// Sources, in order: COMn links in the user's port folder, then the serial devices the system
// really has (found in sysfs, never opened), numbered ttyS, ttyUSB, ttyACM.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PortEntry {
    std::string name;    // "COM3"
    std::string path;    // the device it resolves to
    std::string product; // USB adapters only
    std::string maker;   // USB adapters only
};

// A serial device the system has, as detection reports it.
struct DetectedDevice {
    std::string kernelName; // "ttyUSB0"
    std::string path;       // "/dev/ttyUSB0"
    std::string product;
    std::string maker;
};

class PortMap {
public:
    using DetectionSource = std::function<bool(std::vector<DetectedDevice>& devices)>;

    // The folder of COMn links: $XDG_CONFIG_HOME/nuvar-konfigurator/ports, or under ~/.config.
    // On Windows the registry key below HKEY_LOCAL_MACHINE that lists the ports: SERIALCOMM's.
    static std::string DefaultFolder();

    // The process-wide map that RS232 resolves names through.
    static PortMap& Instance();

    PortMap();

    void SetFolder(std::string folder);
    const std::string& Folder() const { return folder; }
    // Replaces the detection of real devices; an empty source turns detection off.
    void SetDetectionSource(DetectionSource source);
    // The sysfs detection, reading below `sysfsRoot` (normally "/sys").
    static DetectionSource SysfsDetection(std::string sysfsRoot = "/sys");

    // The registered ports, ordered by number. False when a source exists but cannot be read
    // (then `ports` holds what could be read).
    bool RegisteredPorts(std::vector<PortEntry>& ports) const;
    // The device path of one name; nothing when the name is not registered.
    std::optional<std::string> Resolve(const std::string& name) const;

private:
    // The platform's own list: the COMn links of `folder`, any n from 1, that lead to a
    // character device. False when the folder exists but cannot be read.
    static bool ReadFolder(const std::string& folder, std::vector<PortEntry>& entries);

    std::string folder;
    DetectionSource detection;
};
