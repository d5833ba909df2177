// The process table read from a made-up /proc tree.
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
