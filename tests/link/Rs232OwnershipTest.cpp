// A port is opened only when it is really ours: no live lock file, no other holder, no other
// program's exclusive mode; what others set up stays as they left it, and a refusal says why.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "OtherProgram.h"
#include "PortFolder.h"
#include "PortLock.h"
#include "ProcessTable.h"
#include "PseudoTerminal.h"
#include "TemporaryFolder.h"
#include "link/Rs232.h"

namespace {

namespace fs = std::filesystem;
using Kind = OpenFailure::Kind;

// These tests open a pseudo-terminal through RS232 and then look at what the attempt left behind:
// the lock file, the terminal's exclusive mode, another program's flock, and the reason in
// LastOpenFailure. The base fixture links COM1 to the terminal; the derived ones add a made-up
// process table or run a probe as another user. Rivals are separate programs, and the tests wait
// for their word before going on. The exclusive mode belongs to the terminal and not to a
// descriptor, so it can be watched through a second descriptor, opened before the mode is set.
bool IsExclusive(int fd) {
    int exclusive = 0;
    return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

class Rs232Ownership : public testing::Test {
protected:
    void SetUp() override { folder.Link("COM1", line.SlavePath()); }

    // The name is made from the device path and not from the COM name, so it does not depend on
    // which link was used.
    std::string LockFile() const {
        return folder.Locks() + "/" + PortLock::FileName(line.SlavePath());
    }
    // False also when Configure refuses the settings, in which case Open is not tried. 200 is the
    // read timeout.
    static bool Open(RS232& port, const std::string& name = "COM1") {
        return port.Configure(name, 9600, 0, 1, 200) && port.Open();
    }

    PortFolder folder;
    PseudoTerminal line;
};

TEST_F(Rs232Ownership, LockFileAndExclusiveModeAreOursWhileOpenAndGoWithClose) {
    // Opened first, since the exclusive mode would turn away a later open by a user other than
    // root. O_NOCTTY keeps the line from becoming this process's controlling terminal.
    const int watcher = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    {
        RS232 port;
        ASSERT_TRUE(Open(port));
        EXPECT_EQ(port.LastOpenFailure().kind, Kind::None);
        EXPECT_EQ(FileContent(LockFile()), PidLine(getpid()));
        EXPECT_TRUE(IsExclusive(watcher));
        port.Close();
        EXPECT_FALSE(fs::exists(LockFile()));
        EXPECT_FALSE(IsExclusive(watcher));
        // Opens again with the settings still stored, and is deliberately not closed: the checks
        // after the block show that the destructor releases the lock and the mode too.
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(fs::exists(LockFile()));
    }
    EXPECT_FALSE(fs::exists(LockFile()));
    EXPECT_FALSE(IsExclusive(watcher));
    close(watcher);
}

TEST_F(Rs232Ownership, LockOfALiveProcessRefusesThePortAndStaysAsItWas) {
    ChildProcess holder(true);
    ASSERT_GT(holder.Pid(), 0);
    // The child does not touch the line, so this file alone must cause the refusal.
    std::ofstream(LockFile()) << PidLine(holder.Pid());
    {
        RS232 port;
        EXPECT_FALSE(Open(port));
        EXPECT_FALSE(port.IsOpen());
        const OpenFailure& failure = port.LastOpenFailure();
        EXPECT_EQ(failure.kind, Kind::HeldByProcess);
        EXPECT_EQ(failure.pid, holder.Pid());
        EXPECT_EQ(failure.process, "sleep");
        EXPECT_EQ(failure.device, line.SlavePath());
        EXPECT_EQ(FileContent(LockFile()), PidLine(holder.Pid()));
    }
    // Checked again once the port is destroyed: its destructor must not remove a lock that the
    // port never got.
    EXPECT_EQ(FileContent(LockFile()), PidLine(holder.Pid()));
}

TEST_F(Rs232Ownership, LockOfAnEndedProcessIsTakenOver) {
    ChildProcess ended(false);
    ASSERT_GT(ended.Pid(), 0);
    // The lock names a process that is gone, so it must not block the port; the open puts our own
    // pid in its place.
    std::ofstream(LockFile()) << PidLine(ended.Pid());
    RS232 port;
    ASSERT_TRUE(Open(port));
    EXPECT_EQ(FileContent(LockFile()), PidLine(getpid()));
    port.Close();
    EXPECT_FALSE(fs::exists(LockFile()));
}

TEST_F(Rs232Ownership, WithoutALockFolderThePortOpensWithoutALock) {
    ScopedEnvironment missing("NUVAR_LOCK_DIR", folder.Locks() + "/missing");
    RS232 port;
    EXPECT_TRUE(Open(port));
    // The port must open without a lock and not fall back on the folder that does exist.
    EXPECT_TRUE(fs::is_empty(folder.Locks()));
}

// Another program on the line is named, whichever way it keeps the line to itself, and what it
// set stays as it was; a mode that outlived its program is told as such. Root's open goes through
// an exclusive mode; ours must not, nor end it.
TEST_F(Rs232Ownership, AnotherProgramsHoldIsNamedAndLeftAsItWas) {
    struct Case {
        const char* how;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"flock", Kind::HeldByProcess},
        {"exclusive", Kind::HeldByProcess},
        {"exclusive-and-end", Kind::OrphanedExclusiveMode},
    };
    const int watcher = ::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        OtherProgram holder({NUVAR_LINE_HOLDER, line.SlavePath(), c.how});
        // Waits until the holder has the line; opening earlier would race with it.
        ASSERT_EQ(holder.ReadLine(), "held");
        const bool ends = c.kind == Kind::OrphanedExclusiveMode;
        if (ends) {
            // The mode counts as orphaned only once its program is gone, so its end is awaited
            // before the port is tried.
            ASSERT_EQ(holder.Wait(), 0);
        }
        RS232 port;
        EXPECT_FALSE(Open(port));
        EXPECT_FALSE(port.IsOpen());
        const OpenFailure& failure = port.LastOpenFailure();
        EXPECT_EQ(failure.kind, c.kind);
        // An ended holder can no longer be named, so the failure carries pid 0 and an empty
        // process name.
        EXPECT_EQ(failure.pid, ends ? 0 : holder.Pid());
        EXPECT_EQ(failure.process, ends ? "" : "line_holder");
        EXPECT_EQ(failure.device, line.SlavePath());
        EXPECT_FALSE(fs::exists(LockFile())) << "the refused open left its lock behind";
        const bool exclusive = std::string(c.how) != "flock";
        EXPECT_EQ(IsExclusive(watcher), exclusive);
        // Trying for the lock shows whether the holder's flock still stands. In the "flock" case
        // the call must fail; in the exclusive cases it succeeds, and the watcher then holds the
        // lock itself.
        EXPECT_EQ(flock(watcher, LOCK_EX | LOCK_NB) != 0, !exclusive) << "the flock was undone";

        // A pseudo-terminal keeps the mode while its master is open, after its holder too.
        holder.CloseInput();
        holder.Wait();
        if (exclusive) {
            // Any descriptor of the terminal can end the mode, so the watcher clears what the
            // holder left.
            ASSERT_EQ(ioctl(watcher, TIOCNXCL), 0);
        }
        // Gives back the lock the watcher may have won above, which would otherwise stand in the
        // way of the last open.
        flock(watcher, LOCK_UN);
        ASSERT_FALSE(IsExclusive(watcher));
        // The same port object that was refused must be able to open once the line is free.
        EXPECT_TRUE(Open(port));
    }
    close(watcher);
}

// Openers that press at the same instant: one gets the port, and every other one names it,
// whether the lock file or the line itself decides.
TEST_F(Rs232Ownership, OpenersRacingForThePortNameTheOneThatGotIt) {
    // With a lock folder the lock file can decide the race; with a missing one only the line
    // itself can. The variable is set before the openers start, because they inherit it.
    for (const bool lockFolder : {true, false}) {
        SCOPED_TRACE(lockFolder ? "with a lock folder" : "without a lock folder");
        ScopedEnvironment locks("NUVAR_LOCK_DIR",
                                lockFolder ? folder.Locks() : folder.Locks() + "/missing");
        std::vector<std::unique_ptr<OtherProgram>> openers;
        for (int i = 0; i < 8; ++i)
            openers.push_back(std::make_unique<OtherProgram>(
                std::vector<std::string>{NUVAR_OPEN_PROBE, "COM1", folder.Path(), "race"}));
        // The sign to go is sent only after all eight have been started, so that their attempts
        // fall close together.
        for (auto& opener : openers)
            ASSERT_TRUE(opener->Send("!"));
        std::vector<std::string> told;
        int winner = 0;
        for (auto& opener : openers) {
            told.push_back(opener->ReadLine());
            if (told.back() == "None - " + line.SlavePath())
                winner = opener->Pid();
        }
        ASSERT_NE(winner, 0) << "nobody got the port";
        // What each loser must print: the kind, "-" where a group would stand, the device, then
        // the winner's pid and name. The program name has exactly the 15 characters that Linux
        // keeps of a process name; a longer one would be cut.
        const std::string named = "HeldByProcess - " + line.SlavePath() + " " +
                                  std::to_string(winner) + " link_open_probe";
        // Eight openers less one winner. A second winner, or a loser that names nobody or the
        // wrong process, would bring the count below 7.
        EXPECT_EQ(std::count(told.begin(), told.end(), named), 7) << testing::PrintToString(told);
        // Ends the openers, and with them the winner's hold, before looking for a leftover lock
        // file and before the next round.
        openers.clear();
        EXPECT_FALSE(fs::exists(LockFile()));
    }
}

class Rs232Holders : public Rs232Ownership {
protected:
    // A made-up process table in which process 4242, "holder", has `target` open.
    std::shared_ptr<const ProcessTable> TableWithHolderOf(const std::string& target) {
        const fs::path process = fs::path(proc.Path()) / "4242";
        fs::create_directories(process / "fd");
        std::ofstream(process / "comm") << "holder\n";
        // The table learns of an open file from where the links in "fd" lead, so a link is enough
        // and nothing has to be open.
        fs::create_symlink(target, process / "fd" / "7");
        return std::make_shared<ProcessTable>(proc.Path());
    }

    TemporaryFolder proc{"nuvar-proc"};
};

// Only a terminal's holders count: /dev/null, which every process may hold, is refused as no
// terminal, whoever holds it.
TEST_F(Rs232Holders, HoldersOfADeviceThatIsNoTerminalDoNotCount) {
    folder.Link("COM2", "/dev/null");
    RS232 port;
    // Put in place before the open, which has to judge with this table. Counting its holder would
    // give HeldByProcess instead of NotSerial.
    port.SetProcessTable(TableWithHolderOf("/dev/null"));
    EXPECT_FALSE(Open(port, "COM2"));
    EXPECT_EQ(port.LastOpenFailure().kind, Kind::NotSerial);
    EXPECT_EQ(port.LastOpenFailure().device, "/dev/null");
    EXPECT_TRUE(fs::is_empty(folder.Locks()));
}

TEST_F(Rs232Holders, HolderOfAPseudoTerminalIsItsOtherEndsBusiness) {
    RS232 port;
    // The table shows process 4242 with the slave open, yet the port opens: for a pseudo-terminal,
    // an open descriptor alone is no reason to refuse. A flock or the exclusive mode still is, as
    // the tests above show.
    port.SetProcessTable(TableWithHolderOf(line.SlavePath()));
    EXPECT_TRUE(Open(port));
}

// The slave is given to another owner and mode, and opened from a program that runs as nobody.
class Rs232Permission : public Rs232Ownership {
protected:
    void SetUp() override {
        Rs232Ownership::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "only root can give the line away and run a program as nobody";
        // Points into storage owned by the C library, which another getpwnam call may overwrite.
        nobody = getpwnam("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "this system has no user nobody";
        // Without this check the loop below would pass over a missing dialout and leave out the
        // one case in which a group is named.
        if (getgrnam("dialout") == nullptr)
            GTEST_SKIP() << "this system has no group dialout";
        // A folder that nobody may enter, with the probe and a port map of its own.
        fs::permissions(home.Path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
        // Copied because nobody may be unable to reach the folder the probe was built in.
        probe = home.Path() + "/link_open_probe";
        fs::copy_file(NUVAR_OPEN_PROBE, probe);
        fs::permissions(probe, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        const fs::path ports = fs::path(home.Path()) / "nuvar-konfigurator" / "ports";
        fs::create_directories(ports);
        // Every folder on the way needs the execute bit for others, and "ports" also the read bit
        // so that it can be listed. The bits are added because the umask decides what
        // create_directories grants.
        fs::permissions(fs::path(home.Path()) / "nuvar-konfigurator", fs::perms::others_exec,
                        fs::perm_options::add);
        fs::permissions(ports, fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::add);
        fs::create_symlink(line.SlavePath(), ports / "COM1");
    }

    // The probe's line, run as nobody; "" when it could not be run.
    std::string OpenAsNobody() {
        int output[2];
        if (pipe(output) != 0)
            return "";
        const pid_t child = fork();
        if (child == 0) {
            // The pipe becomes the probe's standard output. Both original descriptors are then
            // closed, so that standard output is the child's only write end.
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            const std::string configHome = "XDG_CONFIG_HOME=" + home.Path();
            const std::string lockDir = "NUVAR_LOCK_DIR=" + home.Path();
            // Replaces the inherited environment, so the tester's own settings cannot reach the
            // probe. The lock folder is one that nobody may enter but not write to.
            const char* environment[] = {configHome.c_str(), lockDir.c_str(),
                                         "NUVAR_PORT_DETECTION=off", "HOME=/nonexistent", nullptr};
            // The order matters: after setuid the process may no longer change its groups. Root's
            // supplementary groups must go as well, since one of them could grant access to the
            // line.
            if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                setuid(nobody->pw_uid) != 0)
                _exit(125);
            execle(probe.c_str(), probe.c_str(), "COM1", static_cast<char*>(nullptr), environment);
            // Reached only if the probe could not be started. _exit leaves without running the
            // exit handlers and buffers copied from the test program; 125 and 126 tell the two
            // failures apart in the status.
            _exit(126);
        }
        // As long as the parent keeps this write end open, the read loop below would never see the
        // end of the output.
        close(output[1]);
        std::string text;
        char chunk[256];
        for (ssize_t got; (got = read(output[0], chunk, sizeof chunk)) > 0;)
            text.append(chunk, static_cast<std::size_t>(got));
        close(output[0]);
        int status = 0;
        // Waits only after the output is read: a child blocked on a full pipe would never end.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return text;
    }

    TemporaryFolder home{"nuvar-nobody"};
    std::string probe;
    const passwd* nobody = nullptr;
};

TEST_F(Rs232Permission, RefusedUserIsToldTheGroupToJoinOnlyWhenItIsASerialGroup) {
    struct Case {
        const char* group;
        mode_t mode;
        const char* told;
    };
    // No mode grants others anything, so nobody is refused in every case, and only the group
    // differs. dialout is worth joining and is named; for tty and root the probe must print "-".
    const std::vector<Case> cases = {
        {"dialout", 0660, "dialout"},
        {"tty", 0620, "-"},
        {"root", 0660, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const group* owner = getgrnam(c.group);
        if (owner == nullptr)
            continue;
        ASSERT_EQ(chown(line.SlavePath().c_str(), 0, owner->gr_gid), 0);
        ASSERT_EQ(chmod(line.SlavePath().c_str(), c.mode), 0);
        EXPECT_EQ(OpenAsNobody(),
                  std::string("NoPermission ") + c.told + " " + line.SlavePath() + "\n");
    }
}

} // namespace
