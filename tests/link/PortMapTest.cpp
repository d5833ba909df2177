// The registered ports: which folder links count, how detected devices are numbered around
// them, and when the list cannot be read.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "PortFolder.h"
#include "PseudoTerminal.h"
#include "link/PortMap.h"

namespace {

namespace fs = std::filesystem;

// The tests put links into a scratch folder, script a list of detected devices, and compare what
// PortMap merges from the two. RegisteredPorts gives the whole list and Resolve looks up a single
// name, so several tests ask both about the same setup. The PortMapFolder tests work on the one
// shared PortMap::Instance(), which is why a folder or detection source has to be set before the
// list is asked for. The PortMapDefaults tests instead change environment variables, which
// ScopedEnvironment puts back, and use the static DefaultFolder or a map of their own.
std::vector<std::string> Names(const std::vector<PortEntry>& ports) {
    std::vector<std::string> names;
    for (const auto& entry : ports)
        names.push_back(entry.name);
    return names;
}

// The list is captured by value, so the source stays usable after the call that made it. It fills
// `found` even when it reports failure, which lets a test tell "could not be read completely" from
// "found nothing".
PortMap::DetectionSource Devices(std::vector<DetectedDevice> devices, bool readable = true) {
    return [devices, readable](std::vector<DetectedDevice>& found) {
        found = devices;
        return readable;
    };
}

DetectedDevice Tty(const std::string& kernelName, std::string product = "",
                   std::string maker = "") {
    return {kernelName, "/dev/" + kernelName, std::move(product), std::move(maker)};
}

class PortMapFolder : public testing::Test {
protected:
    PortMap& Map() { return PortMap::Instance(); }
    // The map reports where a link finally leads, so expectations need the resolved path too.
    // canonical() throws if the path does not exist, so this works only while the line is there.
    std::string Slave() const { return fs::canonical(line.SlavePath()).string(); }

    PortFolder folder;
    PseudoTerminal line;
};

TEST_F(PortMapFolder, OnlyComLinksToCharacterDevicesAreListed) {
    const std::string regularFile = folder.Scratch() + "/plain";
    std::ofstream(regularFile) << "x";
    folder.Link("COM1", line.SlavePath());
    folder.Link("COM2", "/nonexistent/ttyUSB0");
    folder.Link("COM3", regularFile);
    // This link and the next three lead to a working terminal, so only the name can rule them out:
    // number zero, small letters, a leading zero, a trailing letter.
    folder.Link("COM0", line.SlavePath());
    folder.Link("com4", line.SlavePath());
    folder.Link("COM05", line.SlavePath());
    folder.Link("COM6x", line.SlavePath());
    folder.Link("COM7", "/dev/null"); // a character device: listed, though not a terminal
    folder.Link("COM21", line.SlavePath());
    std::ofstream(folder.Path() + "/COM8") << "a file, not a link";

    std::vector<PortEntry> ports;
    EXPECT_TRUE(Map().RegisteredPorts(ports));
    // The order is by number, not by text: as text, "COM21" would come before "COM7".
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM1", "COM7", "COM21"}));
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].path, Slave());
    EXPECT_EQ(ports[1].path, "/dev/null");
    EXPECT_EQ(ports[2].path, Slave());
}

TEST_F(PortMapFolder, ResolveServesCom1ToCom20Only) {
    folder.Link("COM1", line.SlavePath());
    folder.Link("COM20", line.SlavePath());
    folder.Link("COM21", line.SlavePath());
    folder.Link("COM05", line.SlavePath());
    struct Case {
        std::string name;
        bool found;
    };
    // COM21 has a good link and is still not resolved, although RegisteredPorts lists it. COM2 has
    // a valid name but no link.
    const std::vector<Case> cases = {{"COM1", true},   {"COM20", true}, {"COM21", false},
                                     {"COM05", false}, {"COM2", false}, {"com1", false},
                                     {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = Map().Resolve(c.name);
        // Must stop the test on a mismatch: `*path` below relies on the optional holding a value
        // whenever `found` is true.
        ASSERT_EQ(path.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(*path, Slave());
        }
    }
}

TEST_F(PortMapFolder, DetectedDevicesTakeTheLowestFreeNumbersInKindAndNumberOrder) {
    folder.Link("COM1", line.SlavePath());
    folder.Link("COM3", line.SlavePath());
    folder.Link("COM22", line.SlavePath()); // above 20: reserves nothing
    // Given out of order on purpose. Sorted by kind (ttyS, ttyUSB, ttyACM) and then by number,
    // ttyS2 comes before ttyS10, which a comparison as text would turn round. With 1 and 3 taken
    // by links, the five devices get 2, 4, 5, 6 and 7.
    Map().SetDetectionSource(
        Devices({Tty("ttyACM0", "Modem", "Maker A"), Tty("ttyUSB1"), Tty("ttyS10"),
                 Tty("ttyUSB0", "UART", "Maker B"), Tty("ttyS2")}));
    std::vector<PortEntry> ports;
    EXPECT_TRUE(Map().RegisteredPorts(ports));

    struct Expected {
        std::string name, path, product, maker;
    };
    // Links and devices come back as one list in number order. Entries from the folder carry no
    // product or maker.
    const std::vector<Expected> expected = {
        {"COM1", Slave(), "", ""},
        {"COM2", "/dev/ttyS2", "", ""},
        {"COM3", Slave(), "", ""},
        {"COM4", "/dev/ttyS10", "", ""},
        {"COM5", "/dev/ttyUSB0", "UART", "Maker B"},
        {"COM6", "/dev/ttyUSB1", "", ""},
        {"COM7", "/dev/ttyACM0", "Modem", "Maker A"},
        {"COM22", Slave(), "", ""},
    };
    ASSERT_EQ(ports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(ports[i].name, expected[i].name);
        EXPECT_EQ(ports[i].path, expected[i].path);
        EXPECT_EQ(ports[i].product, expected[i].product);
        EXPECT_EQ(ports[i].maker, expected[i].maker);
    }
    // Resolve has to agree with the list: it finds detected devices under the numbers given there,
    // as well as links.
    EXPECT_EQ(Map().Resolve("COM4"), std::optional<std::string>("/dev/ttyS10"));
    EXPECT_EQ(Map().Resolve("COM3"), std::optional<std::string>(Slave()));
}

TEST_F(PortMapFolder, DetectionNumbersStopAtTwenty) {
    // Leaves 9, 19 and 20 free: 17 links. Of the four devices below, three get a number and
    // ttyUSB3 is dropped, so the list has 17 + 3 = 20 entries.
    for (int n = 1; n <= 18; ++n) {
        if (n != 9)
            folder.Link("COM" + std::to_string(n), line.SlavePath());
    }
    Map().SetDetectionSource(
        Devices({Tty("ttyUSB0"), Tty("ttyUSB1"), Tty("ttyUSB2"), Tty("ttyUSB3")}));
    std::vector<PortEntry> ports;
    EXPECT_TRUE(Map().RegisteredPorts(ports));
    ASSERT_EQ(ports.size(), 20u);
    // With no gaps left, COMn stands at index n - 1.
    EXPECT_EQ(ports[8].name, "COM9");
    EXPECT_EQ(ports[8].path, "/dev/ttyUSB0");
    EXPECT_EQ(ports[18].path, "/dev/ttyUSB1");
    EXPECT_EQ(ports[19].path, "/dev/ttyUSB2");
    EXPECT_EQ(ports[19].name, "COM20");
}

TEST_F(PortMapFolder, DeviceNamedByAFolderLinkIsNotListedTwice) {
    folder.Link("COM5", line.SlavePath());
    // The first device has the path that COM5 leads to, so it is dropped before numbers are given
    // out. Had it used one up, ttyUSB0 would be COM2 instead of COM1.
    Map().SetDetectionSource(Devices({{"pts", Slave(), "", ""}, Tty("ttyUSB0")}));
    std::vector<PortEntry> ports;
    EXPECT_TRUE(Map().RegisteredPorts(ports));
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM1", "COM5"}));
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].path, "/dev/ttyUSB0");
}

TEST_F(PortMapFolder, UnreadableSourcesGiveFalseButListWhatCouldBeRead) {
    folder.Link("COM2", line.SlavePath());
    const std::string notAFolder = folder.Scratch() + "/file";
    std::ofstream(notAFolder) << "x";
    struct Case {
        const char* what;
        std::string folder;
        bool detectionReadable;
        // The expected return value. It is false if either source failed, while `names` still
        // holds what was delivered, even by a detection that reported failure.
        bool readable;
        std::vector<std::string> names;
    };
    // A folder that is a file fails to open as chmod 000 would; the tests run as root, which
    // reads through chmod 000.
    const std::vector<Case> cases = {
        {"both readable", folder.Path(), true, true, {"COM1", "COM2"}},
        {"missing folder is empty", folder.Path() + "/missing", true, true, {"COM1"}},
        {"folder cannot be opened", notAFolder, true, false, {"COM1"}},
        {"detection cannot be read", folder.Path(), false, false, {"COM1", "COM2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are set anew for each case, since the shared map would otherwise keep those of the
        // case before.
        Map().SetFolder(c.folder);
        Map().SetDetectionSource(Devices({Tty("ttyS0")}, c.detectionReadable));
        // Starts with an entry in it to show that the call replaces the caller's list and does not
        // append to it.
        std::vector<PortEntry> ports{{"stale", "", "", ""}};
        EXPECT_EQ(Map().RegisteredPorts(ports), c.readable);
        EXPECT_EQ(Names(ports), c.names);
    }
}

TEST_F(PortMapFolder, DetectionOffListsTheFolderAlone) {
    folder.Link("COM4", line.SlavePath());
    Map().SetDetectionSource(Devices({Tty("ttyS0")}));
    // An empty source must remove the one just set; if that one stayed, ttyS0 would appear as
    // COM1.
    Map().SetDetectionSource({});
    std::vector<PortEntry> ports;
    EXPECT_TRUE(Map().RegisteredPorts(ports));
    EXPECT_EQ(Names(ports), (std::vector<std::string>{"COM4"}));
    EXPECT_FALSE(Map().Resolve("COM1").has_value());
}

// Changes environment variables for one test and puts them back.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        // The old value is copied before the variable changes, because setenv and unsetenv may
        // invalidate the pointer from getenv. `present` keeps an unset variable apart from one set
        // to "".
        saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Undone backwards, so that a variable set twice ends with the value it had before the
        // first Set.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->present)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        bool present;
        std::string value;
    };
    std::vector<Saved> saved;
};

TEST(PortMapDefaults, FolderFollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* config;
        const char* home;
        std::string folder;
    };
    // Only an absolute XDG_CONFIG_HOME counts; unset, empty and relative values all fall back to
    // .config under HOME.
    const std::vector<Case> cases = {
        {"/cfg", "/home/u", "/cfg/nuvar-konfigurator/ports"},
        {nullptr, "/home/u", "/home/u/.config/nuvar-konfigurator/ports"},
        {"", "/home/u", "/home/u/.config/nuvar-konfigurator/ports"},
        {"relative/cfg", "/home/u", "/home/u/.config/nuvar-konfigurator/ports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config != nullptr ? c.config : "(unset)");
        ScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", c.config);
        environment.Set("HOME", c.home);
        EXPECT_EQ(PortMap::DefaultFolder(), c.folder);
    }
}

TEST(PortMapDefaults, EnvironmentTurnsDetectionOff) {
    PortFolder empty;
    ScopedEnvironment environment;
    // Set before the map is built, so the test does not depend on when the map reads it. The
    // folder is empty, so an entry could only come from detection.
    environment.Set("NUVAR_PORT_DETECTION", "off");
    PortMap map;
    map.SetFolder(empty.Path());
    std::vector<PortEntry> ports;
    EXPECT_TRUE(map.RegisteredPorts(ports));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ports.empty()) << ports.front().name << " -> " << ports.front().path;
}

} // namespace
