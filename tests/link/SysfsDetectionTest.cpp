// Detection on a made-up sysfs tree: which ttys count as serial devices, and the names of USB
// adapters found above them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "PortFolder.h"
#include "PseudoTerminal.h"
#include "TemporaryFolder.h"
#include "link/PortMap.h"

namespace {

namespace fs = std::filesystem;

// Builds a small sysfs tree in a temporary folder and runs PortMap's detection over it in place of
// the machine's own. The fixture fills the tree with on-board ports, USB adapters and entries that
// must not be reported. The tests then check the list of devices found, the COM numbers given
// around a link in the port folder, and the failure on a tree that has no tty class. The detection
// source belongs to the single PortMap instance and outlives a test, so it has to be reset after
// use.
class FakeSysfs {
public:
    FakeSysfs() : folder("nuvar-sysfs"), root(folder.Path()) {}

    const fs::path& Root() const { return root; }

    // A tty class entry; `device` (below devices/) gets a `device` link unless it is empty.
    void Tty(const std::string& name, const std::string& device, const char* type = nullptr) {
        const fs::path entry = root / "class" / "tty" / name;
        fs::create_directories(entry);
        if (!device.empty()) {
            fs::create_directories(root / "devices" / device);
            // The link leads into the devices tree as in real sysfs, so the folders above its
            // target include the one with the USB names.
            fs::create_directory_symlink(root / "devices" / device, entry / "device");
        }
        // Without a type no file is written, which is how the USB ttys of the fixture are set up.
        if (type != nullptr)
            Write(entry / "type", type);
    }
    void UsbDevice(const std::string& device, const char* product, const char* maker) {
        const fs::path dir = root / "devices" / device;
        fs::create_directories(dir);
        Write(dir / "idVendor", "0403\n");
        if (product != nullptr)
            Write(dir / "product", product);
        if (maker != nullptr)
            Write(dir / "manufacturer", maker);
    }

private:
    static void Write(const fs::path& file, const char* text) { std::ofstream(file) << text; }

    // Must stay ahead of `root`, which is initialised from its path.
    TemporaryFolder folder;
    fs::path root;
};

const std::string hub = "pci0000:00/0000:00:14.0/usb1";

class SysfsDetection : public testing::Test {
protected:
    void SetUp() override {
        // The attribute values end in a line feed as in real sysfs; the names expected later have
        // none, so detection has to strip it.
        sysfs.Tty("ttyS0", "pnp0/00:01", "4\n");
        sysfs.Tty("ttyS1", "platform/serial8250", "0\n"); // no UART behind it
        sysfs.Tty("ttyS10", "platform/exar/port10", "4\n");
        sysfs.Tty("ttyS2", "pnp0/00:02", "4\n");
        // The hub has names of its own, which would be reported if the search climbed past the
        // adapter.
        sysfs.UsbDevice(hub, "xHCI Host Controller\n", "Linux\n");
        sysfs.UsbDevice(hub + "/1-2", "FT232R USB UART\n", "FTDI\n");
        sysfs.Tty("ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0");
        // With no maker here the expected maker is empty, not the hub's "Linux" one level up.
        sysfs.UsbDevice(hub + "/1-4", "CP2102 Bridge\n", nullptr);
        sysfs.Tty("ttyUSB1", hub + "/1-4/1-4:1.0/ttyUSB1");
        sysfs.UsbDevice(hub + "/1-3", "GPS Receiver\n", "Acme\n");
        // This link ends at the interface folder, one level higher than for the ttyUSB entries, so
        // the climb cannot have a fixed depth.
        sysfs.Tty("ttyACM0", hub + "/1-3/1-3:1.0");
        sysfs.Tty("tty0", "");    // virtual consoles have no device
        sysfs.Tty("console", ""); // nor has the console
    }

    FakeSysfs sysfs;
};

TEST_F(SysfsDetection, ReportsRealSerialDevicesWithTheirUsbNames) {
    std::vector<DetectedDevice> found;
    ASSERT_TRUE(PortMap::SysfsDetection(sysfs.Root().string())(found));
    // Makes the order fixed for the comparison. It is plain text order, hence ttyS10 before ttyS2
    // in the expected list.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.kernelName < b.kernelName; });
    struct Expected {
        std::string kernelName, path, product, maker;
    };
    const std::vector<Expected> expected = {
        {"ttyACM0", "/dev/ttyACM0", "GPS Receiver", "Acme"},
        {"ttyS0", "/dev/ttyS0", "", ""},
        {"ttyS10", "/dev/ttyS10", "", ""},
        {"ttyS2", "/dev/ttyS2", "", ""},
        {"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
        {"ttyUSB1", "/dev/ttyUSB1", "CP2102 Bridge", ""},
    };
    // Must be fatal, since the loop below indexes both lists by the same number.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].kernelName);
        EXPECT_EQ(found[i].kernelName, expected[i].kernelName);
        EXPECT_EQ(found[i].path, expected[i].path);
        EXPECT_EQ(found[i].product, expected[i].product);
        EXPECT_EQ(found[i].maker, expected[i].maker);
    }
}

TEST_F(SysfsDetection, NumbersFollowKindAndNumberAroundFolderLinks) {
    PortFolder folder;
    PseudoTerminal line;
    folder.Link("COM2", line.SlavePath());
    PortMap::Instance().SetDetectionSource(PortMap::SysfsDetection(sysfs.Root().string()));
    std::vector<PortEntry> ports;
    const bool readable = PortMap::Instance().RegisteredPorts(ports);
    // Back to the empty source that main sets, so later tests do not detect from this tree.
    PortMap::Instance().SetDetectionSource({});

    EXPECT_TRUE(readable);
    std::vector<std::string> listed;
    for (const auto& entry : ports)
        listed.push_back(entry.name + " " + entry.path);
    const std::string slave = fs::canonical(line.SlavePath()).string();
    // The link holds COM2, so ttyS0 gets COM1 and the next device COM3. Here ttyS2 comes before
    // ttyS10, by number and not as text, and ttyUSB comes before ttyACM.
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "COM1 /dev/ttyS0", "COM2 " + slave, "COM3 /dev/ttyS2", "COM4 /dev/ttyS10",
                          "COM5 /dev/ttyUSB0", "COM6 /dev/ttyUSB1", "COM7 /dev/ttyACM0"}));
}

TEST(SysfsDetectionFailure, TreeWithoutTtyClassCannotBeRead) {
    // Its root folder exists but has no class/tty; the second call below tries a root that does
    // not exist at all.
    FakeSysfs empty;
    std::vector<DetectedDevice> found;
    EXPECT_FALSE(PortMap::SysfsDetection(empty.Root().string())(found));
    EXPECT_FALSE(PortMap::SysfsDetection((empty.Root() / "missing").string())(found));
    EXPECT_TRUE(found.empty());
}

} // namespace
