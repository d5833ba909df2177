// The line itself failing under the main window: a device that goes away in the middle of an
// exchange, and a port that another program keeps.
#include "FaultWindow.h"

#include "WineSkip.h"
#include "link/Rs232.h"

#ifndef _WIN32
#include "OtherProgram.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxOk;

// A device that goes away in the middle of an exchange, at the wire's pace: whatever the user was
// doing, the port is let go at once (descriptor and lock file), the window is disconnected without
// a question, the worker's box says why, and Connect works again once the device is back.
struct GoneCase {
    const char* name;
    const char* command; // the command that the device does not answer whole
    sim::Fault fault;
    enum Action { Connect, Read, Write, Save, Disconnect } act; // Connect, or after one
    std::vector<std::string> sent; // the lines on the wire, from the last Connect or from `act`
    bool login;                    // the login failed, so the window's own message follows
};

void PrintTo(const GoneCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceGone : public FaultWindowTest, public ::testing::WithParamInterface<GoneCase> {
protected:
    void Act(GoneCase::Action action) {
        switch (action) {
        case GoneCase::Connect:
            Form().MMMainConnect->trigger();
            break;
        case GoneCase::Read:
            Form().BBLoad->click();
            break;
        case GoneCase::Write:
            // An edit the device has not seen, so that a Disconnect would ask about it.
            Form().ETimeHole->setText(QStringLiteral("600"));
            Form().BBSave->click();
            break;
        case GoneCase::Save:
            Form().MMMainSave->trigger();
            break;
        case GoneCase::Disconnect:
            Form().MMMainDisconnect->trigger();
            break;
        }
    }
};

#ifndef _WIN32
// This process's descriptors that lead to `path`.
int DescriptorsOn(const std::string& path) {
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator entry("/proc/self/fd", error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        count += fs::read_symlink(entry->path(), unreadable) == path ? 1 : 0;
    }
    return count;
}
#endif

TEST_P(DeviceGone, PortIsLetGoAndTheWindowDisconnectsAtOnce) {
    const GoneCase& c = GetParam();
    Sim().SetPacing(Manager().Options().baudRate);
    if (c.act != GoneCase::Connect)
        ConnectAndRead();
    ASSERT_FALSE(HasFatalFailure());
#ifndef _WIN32
    const std::string line = Sim().SlavePath();
#endif
    Sim().SetFault(c.command, c.fault);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, std::string(failureText) + "\nUrządzenie zostało odłączone.");
        EXPECT_EQ(box.title, workerTitle);
        EXPECT_EQ(box.flags, BoxOk | BoxIconError);
    });
    if (c.login)
        boxes.Expect(AnswerOk, [](const RecordedBox& box) {
            EXPECT_EQ(box.text, "Nie udało się zalogować do urządzenia.");
        });
    Act(c.act);

    ASSERT_TRUE(Sim().HungUp());
    EXPECT_EQ(Sent(), CommandLines(c.sent));
    EXPECT_TRUE(Manager().DeviceGone());
    ExpectDisconnected(*window);
#ifndef _WIN32
    // The descriptors and the lock files are the Linux side's.
    EXPECT_EQ(DescriptorsOn(line), 0);
    EXPECT_TRUE(std::filesystem::is_empty(std::getenv("NUVAR_LOCK_DIR")));
#endif
    EXPECT_EQ(boxes.Boxes().size(), c.login ? 2u : 1u) << "a box too many, or a question";

    ASSERT_TRUE(Sim().Restart());
    Sim().ClearReceived();
    Form().MMMainConnect->trigger();
    EXPECT_EQ(Sent(), ConnectLines(CConnOptions::DefaultPassword()));
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_FALSE(Manager().DeviceGone());
    EXPECT_EQ(Form().ETimeHole->text(), "300");
    EXPECT_EQ(boxes.Boxes().size(), c.login ? 2u : 1u);
}

std::vector<std::string> ReadUpTo(const std::string& last) {
    std::vector<std::string> lines = {"PASS " + CConnOptions::DefaultPassword()};
    for (const std::string& command : readCommands) {
        lines.push_back(command);
        if (command == last)
            break;
    }
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, DeviceGone,
    ::testing::Values(
        GoneCase{"Login",
                 "PASS",
                 sim::Fault::HangUp,
                 GoneCase::Connect,
                 {"PASS " + CConnOptions::DefaultPassword()},
                 true},
        GoneCase{"ReadInTheMiddleOfAReply", "GBND 1", sim::Fault::HangUpInReply, GoneCase::Connect,
                 ReadUpTo("GBND 1"), false},
        GoneCase{
            "Reread",
            "GNUM 2",
            sim::Fault::HangUp,
            GoneCase::Read,
            {"GANM", "GBND 0", "GBND 1", "GBND 2", "GBND 3", "GNMK", "GNUM 0", "GNUM 1", "GNUM 2"},
            false},
        GoneCase{"WriteOfAnEdit",
                 "SANM",
                 sim::Fault::HangUpInReply,
                 GoneCase::Write,
                 {"SANM 100"},
                 false},
        GoneCase{"Save", "SAVE", sim::Fault::HangUp, GoneCase::Save, {"SAVE"}, false},
        GoneCase{"Logout", "EXIT", sim::Fault::HangUp, GoneCase::Disconnect, {"EXIT"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The holder is a port of this process, and its lock file names this process.
TEST_F(FaultWindowTest, PortHeldByAnotherProgramIsNamedAndFreeAgainOnceReleased) {
    NUVAR_SKIP_UNDER_WINE("wine opens a COM port a second time, where Windows refuses it");
#ifndef _WIN32
    RS232 holder;
    ASSERT_TRUE(holder.Configure(Port(), 9600, 0, 1, 300));
    ASSERT_TRUE(holder.Open());
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    const std::string held = "Nie udało się otworzyć portu szeregowego " + Port() +
                             ".\nPort jest używany przez inny program (" + name + ", PID " +
                             std::to_string(getpid()) + ").";
    ExpectErrorBox(held);
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Sent().empty());
    ExpectDisconnected(*window);
    EXPECT_TRUE(Log().Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(holder.IsOpen()) << "the holder keeps its port";

    holder.Close();
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_EQ(Sent(), ConnectLines(CConnOptions::DefaultPassword()));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
#endif
}

// Another program that keeps the line to itself without a lock file: by a flock alone, as common
// terminal programs do, or by an exclusive mode that outlived it. The window says who or what,
// and leaves it as it was; Connect works once the line is free.
TEST_F(FaultWindowTest, LineKeptByAnotherProgramWithoutALockFileIsSaidSoAndLeftAsItWas) {
    NUVAR_SKIP_UNDER_WINE("the flock and the exclusive mode are the Linux side's");
#ifndef _WIN32
    const std::string opening = "Nie udało się otworzyć portu szeregowego COM1.\n";
    for (const std::string how : {"flock", "exclusive-and-end"}) {
        SCOPED_TRACE(how);
        OtherProgram holder({NUVAR_LINE_HOLDER, Sim().SlavePath(), how});
        ASSERT_EQ(holder.ReadLine(), "held");
        const bool ended = how == "exclusive-and-end";
        if (ended) {
            ASSERT_EQ(holder.Wait(), 0);
        }
        const std::string told =
            ended ? "Port jest w trybie wyłącznym, choć żaden działający program go nie używa. "
                    "Odłącz i podłącz urządzenie ponownie."
                  : "Port jest używany przez inny program (line_holder, PID " +
                        std::to_string(holder.Pid()) + ").";
        boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
            EXPECT_EQ(box.text, opening + told);
            EXPECT_EQ(box.title, mainTitle);
        });
        Form().MMMainConnect->trigger();
        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(Manager().IsConnected());

        const int line = open(Sim().SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(line, 0);
        int exclusive = 0;
        EXPECT_EQ(ioctl(line, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive != 0, ended) << "the other program's mode was changed";
        holder.CloseInput();
        holder.Wait();
        ASSERT_EQ(ioctl(line, TIOCNXCL), 0);
        close(line);
        Form().MMMainConnect->trigger();
        EXPECT_TRUE(Manager().IsConnected());
        EXPECT_EQ(Sent(), ConnectLines(CConnOptions::DefaultPassword()));
        Form().MMMainDisconnect->trigger();
        EXPECT_FALSE(Manager().IsConnected());
        Sim().ClearReceived();
    }
    EXPECT_EQ(boxes.Boxes().size(), 2u);
#endif
}
