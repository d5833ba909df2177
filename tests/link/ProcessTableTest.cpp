// The process table read from a made-up /proc tree.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "ProcessTable.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

class FakeProc : public testing::Test {
protected:
    // A process with `name` (none: no comm file) whose descriptors lead to `targets`.
    void Process(const std::string& pid, const char* name, std::vector<std::string> targets) {
        const fs::path folder = fs::path(root.Path()) / pid;
        fs::create_directories(folder / "fd");
        if (name != nullptr)
            std::ofstream(folder / "comm") << name << "\n";
        int fd = 0;
        for (const auto& target : targets)
            fs::create_symlink(target, folder / "fd" / std::to_string(fd++));
    }

    TemporaryFolder root{"nuvar-proc"};
};

TEST_F(FakeProc, HoldersOfADeviceAreFoundByTheirDescriptorsAndNamed) {
    Process("4100", "minicom", {"/dev/null", "/dev/ttyUSB0"});
    Process("310", "picocom", {"/dev/ttyUSB0"});
    Process("77", nullptr, {"/dev/ttyUSB0"}); // name unreadable: still a holder
    Process("500", "other", {"/dev/ttyUSB1", "pipe:[123]"});
    Process("900", "ourselves", {"/dev/ttyUSB0"});     // the caller itself
    Process("12x", "not-a-process", {"/dev/ttyUSB0"}); // not a pid
    fs::create_directory_symlink("4100", fs::path(root.Path()) / "self");
    // A process whose descriptors cannot be listed is left out, not the whole table.
    fs::create_directories(fs::path(root.Path()) / "600");
    std::ofstream(fs::path(root.Path()) / "600" / "fd") << "not a folder";

    const ProcessTable table(root.Path());
    const auto holders = table.HoldersOf("/dev/ttyUSB0", 900);
    ASSERT_EQ(holders.size(), 3u);
    EXPECT_EQ(holders[0].pid, 77);
    EXPECT_EQ(holders[0].name, "");
    EXPECT_EQ(holders[1].pid, 310);
    EXPECT_EQ(holders[1].name, "picocom");
    EXPECT_EQ(holders[2].pid, 4100);
    EXPECT_EQ(holders[2].name, "minicom");

    EXPECT_TRUE(table.HoldersOf("/dev/ttyACM0", 900).empty());
    EXPECT_EQ(table.CommandName(500), "other");
    EXPECT_EQ(table.CommandName(12345), "");
}

// The lock list names holders by the node of the file they locked: flocks first, then POSIX
// locks, never a process that only waits for one.
TEST_F(FakeProc, LockHoldersAreFoundByTheirNodeAndNamed) {
    Process("4100", "minicom", {});
    Process("310", "picocom", {});
    Process("500", "other", {});
    std::ofstream(fs::path(root.Path()) / "locks")
        << "1: POSIX  ADVISORY  WRITE 310 00:19:3 0 EOF\n"
           "2: FLOCK  ADVISORY  WRITE 4100 00:19:3 0 EOF\n"
           "2: -> FLOCK  ADVISORY  WRITE 500 00:19:3 0 EOF\n"
           "3: FLOCK  ADVISORY  WRITE 500 00:1a:3 0 EOF\n"
           "4: FLOCK  ADVISORY  WRITE 500 00:19:30 0 EOF\n"
           "5: OFDLCK ADVISORY  READ  -1 00:19:3 0 EOF\n"
           "garbage\n";
    const ProcessTable table(root.Path());
    const auto holders = table.LockHoldersOf(0x00, 0x19, 3);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].pid, 4100);
    EXPECT_EQ(holders[0].name, "minicom");
    EXPECT_EQ(holders[1].pid, 310);
    EXPECT_EQ(holders[1].name, "picocom");
    EXPECT_TRUE(table.LockHoldersOf(0x00, 0x19, 4).empty());
    EXPECT_TRUE(ProcessTable("/nonexistent/proc").LockHoldersOf(0x00, 0x19, 3).empty());
}

// A pseudo-terminal's master is told by the terminal number in its descriptor's fdinfo.
TEST(ProcessTable, RealTableSeesWhichPseudoTerminalsMasterThisProcessHolds) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    int index = -1;
    ASSERT_EQ(ioctl(master, TIOCGPTN, &index), 0);
    const ProcessTable table;
    EXPECT_TRUE(table.HoldsMasterOf(getpid(), index));
    EXPECT_FALSE(table.HoldsMasterOf(getpid(), index + 1000));
    close(master);
    EXPECT_FALSE(table.HoldsMasterOf(getpid(), index));
}

TEST(ProcessTable, MissingTableHasNoHolders) {
    EXPECT_TRUE(ProcessTable("/nonexistent/proc").HoldersOf("/dev/ttyUSB0", 1).empty());
}

// The real table: this process holds the file, and is seen unless it is the one asking.
TEST(ProcessTable, RealTableSeesThisProcessUnlessItAsks) {
    TemporaryFolder folder("nuvar-held");
    const std::string file = folder.Path() + "/held";
    std::ofstream held(file);
    ASSERT_TRUE(held);
    const ProcessTable table;
    const auto holders = table.HoldersOf(file, 0);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, getpid());
    EXPECT_EQ(holders[0].name, ProcessTable().CommandName(getpid()));
    EXPECT_FALSE(holders[0].name.empty());
    EXPECT_TRUE(table.HoldersOf(file, getpid()).empty());
}

} // namespace
