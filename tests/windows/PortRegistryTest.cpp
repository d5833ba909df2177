// The registered ports on Windows, read from the SERIALCOMM key that wine fills for the COM ports
// of its own set-up; tests that change the key put it back as it was.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "WineLine.h"
#include "link/PortMap.h"

namespace {

// Checks what PortMap reads from the registry key against the names in NUVAR_WINE_PORTS. The first
// test only reads; the SerialCommKey tests save the values of the key in SetUp, add values or
// delete the key, and put the saved ones back in TearDown. RegisteredPorts is called once the key
// is in the state under test, and where lists are compared, Names cuts the entries down to their
// names.
constexpr char serialComm[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

std::vector<std::string> Names(const std::vector<PortEntry>& ports) {
    std::vector<std::string> names;
    for (const PortEntry& entry : ports)
        names.push_back(entry.name);
    return names;
}

// The names are split at white space, so COM3 COM12 gives two entries. No words give an empty
// list, which the tests that use it refuse to go on with.
std::vector<std::string> MappedNames() {
    std::istringstream words(wine::MappedPort("NUVAR_WINE_PORTS"));
    std::vector<std::string> names;
    for (std::string name; words >> name;)
        names.push_back(name);
    return names;
}

TEST(PortRegistry, ListsEveryMappedPortByNumberWithItsDeviceName) {
    const std::vector<std::string> mapped = MappedNames();
    ASSERT_FALSE(mapped.empty());
    std::vector<PortEntry> ports;
    ASSERT_TRUE(PortMap::Instance().RegisteredPorts(ports));
    EXPECT_EQ(Names(ports), mapped);
    for (const PortEntry& entry : ports) {
        // The prefix is four characters, as in \\.\COM12; Win32 needs it to open ports from COM10
        // up.
        EXPECT_EQ(entry.path, "\\\\.\\" + entry.name);
        EXPECT_EQ(PortMap::Instance().Resolve(entry.name), entry.path);
    }
}

struct RegistryValue {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
};

// REG_SZ data is stored as given, so the terminating zero counts: COM7 makes five bytes with it
// and four without.
std::vector<BYTE> Text(const std::string& text, bool terminated = true) {
    std::vector<BYTE> data(text.begin(), text.end());
    if (terminated)
        data.push_back(0);
    return data;
}

class SerialCommKey : public ::testing::Test {
protected:
    // Only the key of the script's own wine set-up is changed.
    void SetUp() override {
        ASSERT_FALSE(MappedNames().empty());
        ASSERT_TRUE(Save());
    }
    void TearDown() override { EXPECT_TRUE(Restore()); }

    static bool Put(const RegistryValue& value) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, serialComm, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return false;
        const LONG result =
            RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
        RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    static bool Delete() { return RegDeleteKeyA(HKEY_LOCAL_MACHINE, serialComm) == ERROR_SUCCESS; }

private:
    // Copies each value as raw bytes with its type, so that Restore can write back the same data
    // whatever it holds. A key without values counts as a failure.
    bool Save() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, serialComm, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        for (DWORD index = 0;; ++index) {
            char name[256];
            BYTE data[256];
            DWORD nameSize = sizeof name;
            DWORD dataSize = sizeof data;
            DWORD type = 0;
            const LONG result =
                RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
            if (result != ERROR_SUCCESS)
                break;
            saved.push_back({name, type, std::vector<BYTE>(data, data + dataSize)});
        }
        RegCloseKey(key);
        return !saved.empty();
    }

    // The key is volatile, as the system makes it.
    bool Restore() const {
        // Deleting first clears out values that a test added. The result is not checked, because a
        // test may have deleted the key already.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, serialComm);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, serialComm, 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return false;
        bool ok = true;
        // The call stands before && ok, so a value that fails does not keep the later ones from
        // being written.
        for (const RegistryValue& value : saved)
            ok = RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS &&
                 ok;
        RegCloseKey(key);
        return ok;
    }

    std::vector<RegistryValue> saved;
};

TEST_F(SerialCommKey, EveryStringValueIsListedAsItReadsAndOnlyComOneToTwentyResolve) {
    // One value to put into the key and what PortMap should make of it; resolves counts only where
    // listedAs is set.
    struct Case {
        RegistryValue value;
        std::optional<std::string> listedAs; // nothing: left out of the list
        bool resolves;
    };
    const std::vector<Case> cases = {
        {{"\\Device\\Serial9", REG_SZ, Text("COM7")}, "COM7", true},
        {{"\\Device\\Unterminated", REG_SZ, Text("COM15", false)}, "COM15", true},
        {{"\\Device\\Serial30", REG_SZ, Text("COM21")}, "COM21", false},
        // What is not a COM port is the connection dialog's to leave out.
        {{"\\Device\\Usb0", REG_SZ, Text("USB3")}, "USB3", false},
        {{"\\Device\\Number", REG_DWORD, {7, 0, 0, 0}}, std::nullopt, false},
        {{"\\Device\\Binary", REG_BINARY, Text("COM9")}, std::nullopt, false},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(Put(c.value)) << c.value.name;

    std::vector<std::string> expected = MappedNames();
    ASSERT_FALSE(expected.empty());
    for (const Case& c : cases) {
        if (c.listedAs)
            expected.push_back(*c.listedAs);
    }
    std::vector<PortEntry> ports;
    ASSERT_TRUE(PortMap::Instance().RegisteredPorts(ports));
    std::vector<std::string> names = Names(ports);
    // The cases were appended in table order, so both lists are sorted, as text: COM15 comes
    // before COM7. Order by number is checked in the first test.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    for (const Case& c : cases) {
        if (!c.listedAs)
            continue;
        SCOPED_TRACE(c.value.name);
        const auto entry = std::find_if(ports.begin(), ports.end(),
                                        [&](const PortEntry& e) { return e.name == *c.listedAs; });
        ASSERT_NE(entry, ports.end());
        EXPECT_EQ(entry->path, "\\\\.\\" + *c.listedAs);
        const auto resolved = PortMap::Instance().Resolve(*c.listedAs);
        if (c.resolves)
            EXPECT_EQ(resolved, entry->path);
        else
            EXPECT_EQ(resolved, std::nullopt);
    }
    // COM5 is within one to twenty, so it is its absence from the key that has to keep it from
    // resolving.
    EXPECT_EQ(PortMap::Instance().Resolve("COM5"), std::nullopt) << "not registered";
}

TEST_F(SerialCommKey, WithoutTheKeyTheListFailsAndIsEmpty) {
    ASSERT_TRUE(Delete());
    // The entry put in beforehand shows that a failed call also empties the caller's list.
    std::vector<PortEntry> ports = {{"COM99", "stale", "", ""}};
    EXPECT_FALSE(PortMap::Instance().RegisteredPorts(ports));
    EXPECT_TRUE(ports.empty());
}

} // namespace
