// The port map's sources on Linux: the folder of COMn links and the serial devices in sysfs.
// Neither ever opens a device: a terminal is recognised by its file type alone.
#include "link/PortMap.h"
#include "link/PortRules.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives "", so absent sysfs attributes simply leave a name empty.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The USB device above a tty's device is the first ancestor that carries a vendor id.
void FindUsbNames(const fs::path& sysfsRoot, fs::path device, DetectedDevice& found) {
    // Climbing from an interface such as 1-2:1.0 reaches the device 1-2, and stopping there keeps
    // the hub above from giving its names instead. The has_relative_path test ends the climb at
    // "/" should the device lie outside the root. Without a match both names stay empty.
    for (; device.has_relative_path() && device != sysfsRoot; device = device.parent_path()) {
        if (Exists(device / "idVendor")) {
            found.product = FirstLine(device / "product");
            found.maker = FirstLine(device / "manufacturer");
            return;
        }
    }
}

// Legacy ttyS ports that have no UART behind them say so with type 0.
bool IsPhantomUart(const std::string& name, const fs::path& ttyDir) {
    return name.rfind("ttyS", 0) == 0 && FirstLine(ttyDir / "type") == "0";
}

bool DetectIn(const fs::path& sysfsRoot, std::vector<DetectedDevice>& devices) {
    std::error_code error;
    // The device paths below are canonical too, so FindUsbNames can recognise the root by plain
    // comparison.
    const fs::path root = fs::canonical(sysfsRoot, error);
    if (error)
        return false;
    fs::directory_iterator tty(root / "class" / "tty", error);
    for (; !error && tty != fs::directory_iterator(); tty.increment(error)) {
        const std::string name = tty->path().filename().string();
        std::error_code noDevice;
        // Terminals with no hardware behind them, such as virtual consoles, have no "device" link
        // and are skipped. The separate error code keeps that from ending the loop.
        const fs::path device = fs::canonical(tty->path() / "device", noDevice);
        if (noDevice || IsPhantomUart(name, tty->path()))
            continue;
        // RegisteredPorts compares this path as text with the resolved target of each folder link.
        DetectedDevice found{name, "/dev/" + name, "", ""};
        FindUsbNames(root, device, found);
        devices.push_back(std::move(found));
    }
    // Devices found before a failed step remain in the list.
    return !error;
}

} // namespace

std::string PortMap::DefaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // Only an absolute path counts; a relative or empty value falls back to the home folder. With
    // HOME=/home/u the result is /home/u/.config/nuvar-konfigurator/ports.
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : "";
        }
        base = fs::path(home) / ".config";
    }
    return (base / "nuvar-konfigurator" / "ports").string();
}

PortMap::DetectionSource PortMap::SysfsDetection(std::string sysfsRoot) {
    // The root is captured by value because the function outlives this call. Sysfs is read each
    // time the function runs, so newly plugged devices appear.
    return [root = fs::path(std::move(sysfsRoot))](std::vector<DetectedDevice>& devices) {
        return DetectIn(root, devices);
    };
}

bool PortMap::ReadFolder(const std::string& folder, std::vector<PortEntry>& entries) {
    std::error_code error;
    fs::directory_iterator link(folder, error);
    // A folder that does not exist just means no links and counts as read; any other error is a
    // failure.
    if (error)
        return error == std::errc::no_such_file_or_directory;
    for (; !error && link != fs::directory_iterator(); link.increment(error)) {
        const std::string name = link->path().filename().string();
        std::error_code unusable;
        // symlink_status looks at the link itself and status at what it leads to, so a device node
        // placed directly in the folder is skipped, and so is a dangling link.
        if (ComNumber(name) < 1 || !fs::is_symlink(link->symlink_status(unusable)) ||
            !fs::is_character_file(fs::status(link->path(), unusable)))
            continue;
        // Resolving the whole chain turns a link through /dev/serial/by-id into /dev/ttyUSB0, the
        // form that detection uses.
        const fs::path target = fs::canonical(link->path(), unusable);
        if (!unusable)
            entries.push_back({name, target.string(), "", ""});
    }
    return !error;
}
