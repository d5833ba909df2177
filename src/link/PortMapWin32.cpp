// The port map's source on Windows: the serial ports that the system registered under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, read only. Windows has no folder of links
// and no sysfs: the map's folder is that key's path instead, so a test can give the map a key of
// its own, and detection stays empty.
#include "link/PortMap.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() {
        if (key != nullptr)
            RegCloseKey(key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool OpenForReading(HKEY root, const char* path) {
        return RegOpenKeyExA(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS;
    }
    HKEY Get() const { return key; }

private:
    HKEY key = nullptr;
};

// The text of a string value; false when it is gone or holds something else.
bool ReadText(HKEY key, const char* name, std::string& text) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    std::string value(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The stored size counts the terminating NUL, when the writer put one there.
    value.resize(size);
    while (!value.empty() && value.back() == '\0')
        value.pop_back();
    text = std::move(value);
    return true;
}

} // namespace

std::string PortMap::DefaultFolder() {
    return "HARDWARE\\DEVICEMAP\\SERIALCOMM";
}

PortMap::DetectionSource PortMap::SysfsDetection(std::string /*sysfsRoot*/) {
    return {};
}

bool PortMap::ReadFolder(const std::string& folder, std::vector<PortEntry>& entries) {
    RegistryKey key;
    if (!key.OpenForReading(HKEY_LOCAL_MACHINE, folder.c_str()))
        return false;
    // A value name has at most 16383 characters.
    std::string name(16384, '\0');
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        const LONG result = RegEnumValueA(key.Get(), index, name.data(), &nameSize, nullptr,
                                          nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
        std::string text;
        if (ReadText(key.Get(), name.c_str(), text))
            entries.push_back({text, "\\\\.\\" + text, "", ""});
    }
}
