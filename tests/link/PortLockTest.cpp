// The shared lock files: their names, their content, and who may take them over.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "PortLock.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Only the "/dev/" prefix is dropped, and each slash after it becomes an underscore. A path
// elsewhere loses just its leading slash and keeps its folder, so "/srv/ttyX" gives "srv_ttyX".
TEST(PortLockName, DevicePathBelowDevWithSlashesAsUnderscores) {
    EXPECT_EQ(PortLock::FileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    EXPECT_EQ(PortLock::FileName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(PortLock::FileName("/dev/serial/by-id/usb-x"), "LCK..serial_by-id_usb-x");
    EXPECT_EQ(PortLock::FileName("/srv/ttyX"), "LCK..srv_ttyX");
}

TEST(PortLockName, FolderIsRunLockUnlessTheEnvironmentSaysOtherwise) {
    {
        // The inner block ends this setting before the next one is made.
        ScopedEnvironment folder("NUVAR_LOCK_DIR", "/somewhere/else");
        EXPECT_EQ(PortLock::Folder(), "/somewhere/else");
    }
    ScopedEnvironment folder("NUVAR_LOCK_DIR", "");
    EXPECT_EQ(PortLock::Folder(), "/run/lock");
}

class PortLockFolder : public testing::Test {
protected:
    std::string File() const { return locks.Path() + "/LCK..ttyUSB7"; }

    // Must be declared before the variable, whose initializer uses its path. Destruction runs the
    // other way, so the environment is restored before the folder is removed.
    TemporaryFolder locks{"nuvar-locks"};
    ScopedEnvironment folder{"NUVAR_LOCK_DIR", locks.Path()};
};

TEST_F(PortLockFolder, TakenLockHoldsOurPidUntilTheObjectGoes) {
    {
        PortLock lock;
        int owner = -1;
        ASSERT_EQ(lock.Take("/dev/ttyUSB7", owner), PortLock::Result::Taken);
        EXPECT_EQ(FileContent(File()), PidLine(getpid()));
        EXPECT_EQ(fs::status(File()).permissions() & fs::perms::others_write, fs::perms::none);

        // Other users' programs must be able to read the pid to learn who holds the port.
        EXPECT_NE(fs::status(File()).permissions() & fs::perms::others_read, fs::perms::none);

        PortLock second;
        // A lock naming our own process counts as held too, so two objects in one program cannot
        // both take the port.
        EXPECT_EQ(second.Take("/dev/ttyUSB7", owner), PortLock::Result::Held);
        EXPECT_EQ(owner, getpid());
        // The file each lock was written in before it was linked into place is gone again.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(locks.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"LCK..ttyUSB7"});
    }
    // Both objects are gone by now, and the one that had taken the lock removed its file.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PortLockFolder, LockOfALiveProcessIsLeftAlone) {
    ChildProcess holder(true);
    ASSERT_GT(holder.Pid(), 0);
    std::ofstream(File()) << PidLine(holder.Pid());
    {
        // The inner scope destroys the refused lock before the file is checked: an object that
        // took nothing must not delete another process's lock.
        PortLock lock;
        int owner = 0;
        EXPECT_EQ(lock.Take("/dev/ttyUSB7", owner), PortLock::Result::Held);
        EXPECT_EQ(owner, holder.Pid());
    }
    EXPECT_EQ(FileContent(File()), PidLine(holder.Pid()));
}

TEST_F(PortLockFolder, LockThatNamesNoProcessIsLeftAlone) {
    for (const std::string content : {"", "garbage\n", "         0\n", "        -5\n"}) {
        SCOPED_TRACE(content);
        std::ofstream(File(), std::ios::trunc) << content;
        PortLock lock;
        // Starts at -1 to show that Take itself sets the owner to 0, meaning that no process could
        // be named.
        int owner = -1;
        EXPECT_EQ(lock.Take("/dev/ttyUSB7", owner), PortLock::Result::Held);
        // Zero and negative numbers must not pass for pids: kill would take them as process
        // groups, not as one process.
        EXPECT_EQ(owner, 0);
        EXPECT_EQ(FileContent(File()), content);
    }
}

TEST_F(PortLockFolder, LockOfAnEndedProcessIsTakenOver) {
    ChildProcess ended(false);
    ASSERT_GT(ended.Pid(), 0);
    // Signal 0 sends nothing and only tests whether the process can be signalled. The failure
    // confirms that the pid is free before the takeover relies on it.
    ASSERT_EQ(kill(ended.Pid(), 0), -1);
    std::ofstream(File()) << PidLine(ended.Pid());
    PortLock lock;
    int owner = 0;
    ASSERT_EQ(lock.Take("/dev/ttyUSB7", owner), PortLock::Result::Taken);
    EXPECT_EQ(FileContent(File()), PidLine(getpid()));
}

TEST_F(PortLockFolder, NoLockWithoutAFolderToPutItIn) {
    // Hides the fixture's setting until the end of this test.
    ScopedEnvironment missing("NUVAR_LOCK_DIR", locks.Path() + "/missing");
    PortLock lock;
    int owner = 0;
    // A missing folder is reported apart from Held, so a caller can tell it from a port in use,
    // and Take does not create the folder.
    EXPECT_EQ(lock.Take("/dev/ttyUSB7", owner), PortLock::Result::NotUsed);
    EXPECT_FALSE(fs::exists(locks.Path() + "/missing"));
}

} // namespace
