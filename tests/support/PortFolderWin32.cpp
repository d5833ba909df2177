// On Windows the port map reads a registry key in SERIALCOMM's form instead of a folder of links:
// the test's "folder" is a key of its own below HKEY_LOCAL_MACHINE, so the ports it registers are
// seen by this process alone and wine's own list stays as scripts/test-windows made it. A port
// always stands for the device of its own name; no other target can be given.
#include "PortFolder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

const char* const testKeys = "SOFTWARE\\nuvar-tests";

std::string NewKeyPath() {
    static std::atomic<int> made{0};
    return std::string(testKeys) + "\\ports-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(made++);
}

std::string DeviceOfName(const std::string& name) {
    return "\\\\.\\" + name;
}

// The value a system driver would write for the port: the device's name, the COM name as text.
std::string ValueName(const std::string& name) {
    return "\\Device\\NuvarTest" + name;
}

[[noreturn]] void NotOnWindows(const std::string& what) {
    throw std::logic_error(what + ": the registry has no such thing");
}

} // namespace

PortFolder::PortFolder()
    : root("nuvar-ports"), path(NewKeyPath()), scratch(root.Path()), locks(root.Path()),
      lockFolder("NUVAR_LOCK_DIR", locks), portMap(path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot make the registry key " + path);
    RegCloseKey(key);
}

PortFolder::~PortFolder() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}

void PortFolder::Link(const std::string& name, const std::string& target) const {
    ASSERT_EQ(target, DeviceOfName(name)) << "a COM port on Windows is the device of its name";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS)
        << path;
    const LONG result = RegSetValueExA(key, ValueName(name).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(name.c_str()),
                                       static_cast<DWORD>(name.size() + 1));
    RegCloseKey(key);
    ASSERT_EQ(result, ERROR_SUCCESS) << name;
}

void PortFolder::Unlink(const std::string& name) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS)
        << path;
    const LONG result = RegDeleteValueA(key, ValueName(name).c_str());
    RegCloseKey(key);
    ASSERT_EQ(result, ERROR_SUCCESS) << name;
}

void PortFolder::Link(const std::string& name) {
    Link(name, DeviceOfName(name));
}

std::string PortFolder::DeviceOf(const std::string& name) {
    return DeviceOfName(name);
}

const std::string& PortFolder::DevicePath() {
    NotOnWindows("one device behind every port");
}

// Without its key the list cannot be read, as when the system has no SERIALCOMM key.
void PortFolder::MakeUnreadable() const {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, path.c_str());
}
