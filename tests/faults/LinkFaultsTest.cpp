// The line itself failing under the main window: a device that hangs up in the middle of a read,
// and a port that another program holds.
#include "FaultWindow.h"

#include "WineSkip.h"
#include "link/Rs232.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <fstream>
#include <string>

using platform::AnswerOk;
using platform::AnswerYes;
using platform::BoxIconError;
using platform::BoxOk;

namespace {
void ExpectWorkerFailure(const RecordedBox& box) {
    EXPECT_EQ(box.text, failureText);
    EXPECT_EQ(box.title, workerTitle);
    EXPECT_EQ(box.flags, BoxOk | BoxIconError);
}
} // namespace

TEST_F(FaultWindowTest, HangUpDuringReadFailsAtOnceAndANewConnectWorksOnceTheDeviceIsBack) {
    constexpr int timeout = 3000;
    SetReadTimeout(timeout);
    Sim().SetFault("GBND", sim::Fault::HangUp);
    // The simulator notes when each byte arrived: the last one is the end of "GBND 0".
    Sim().SetTimestamps(true);
    long long failedAfterMs = -1;
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        ExpectWorkerFailure(box);
        const std::vector<sim::LocatorSim::TimePoint> arrived = Sim().ReceivedTimes();
        if (!arrived.empty())
            failedAfterMs = MillisecondsSince(arrived.back());
    });
    Form().MMMainConnect->trigger();

    ASSERT_TRUE(Sim().HungUp());
    EXPECT_EQ(Sent(), CommandLines({"PASS " + CConnOptions::DefaultPassword(), "GANM", "GBND 0"}));
    ASSERT_GE(failedAfterMs, 0);
#ifndef _WIN32
    // Wine's serial read waits out its timeout on a line that hung up; Linux reports it at once.
    EXPECT_LT(failedAfterMs, timeout / 2) << "the hang-up was not seen before the read timeout";
#endif
    // The login had succeeded, so the window is connected and shows the record the read left.
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_TRUE(Form().MMMainDisconnect->isEnabled());
    EXPECT_EQ(LastLogLine(), "GBND 0") << "a failed read adds nothing to the log";
    EXPECT_EQ(Form().ETimeHole->text(), "0");

    // Another read on the dead line fails at its first command and leaves the window as it was.
    const Clock::time_point reread = Clock::now();
    boxes.Expect(AnswerOk, ExpectWorkerFailure);
    Form().BBLoad->click();
    EXPECT_LT(MillisecondsSince(reread), timeout / 2);
    EXPECT_EQ(LastLogLine(), "GANM");
    EXPECT_TRUE(Form().BBLoad->isEnabled());

    // GANM was taken before the hang-up, so the records differ and Disconnect asks; the logout
    // cannot be written and the link is closed all the same.
    boxes.Expect(AnswerYes);
    boxes.Expect(AnswerOk, ExpectWorkerFailure);
    Form().MMMainDisconnect->trigger();
    EXPECT_EQ(LastLogLine(), "EXIT");
    ExpectDisconnected(*window);

    ASSERT_TRUE(Sim().Restart());
    Sim().ClearReceived();
    Form().MMMainConnect->trigger();
    EXPECT_EQ(Sent(), ConnectLines(CConnOptions::DefaultPassword()));
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_TRUE(Sim().LoggedIn());
    EXPECT_EQ(Form().ETimeHole->text(), "300");
    EXPECT_EQ(Captions().front(), "48600100200");
    EXPECT_EQ(boxes.Boxes().size(), 4u);
}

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
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        EXPECT_EQ(box.text, held);
        EXPECT_EQ(box.title, mainTitle);
        EXPECT_EQ(box.flags, BoxOk | BoxIconError);
    });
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

// Another program that set the line to exclusive use (here by hand, with no lock file) keeps it:
// the window says why, and the mode is still set afterwards.
TEST_F(FaultWindowTest, PortInAnotherProgramsExclusiveModeIsSaidSoAndLeftAsItWas) {
    NUVAR_SKIP_UNDER_WINE("the exclusive mode is a terminal's ioctl on the Linux side of the line");
#ifndef _WIN32
    const int holder = open(Sim().SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(ioctl(holder, TIOCEXCL), 0);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Nie udało się otworzyć portu szeregowego COM1.\nPort jest zablokowany "
                            "do wyłącznego użytku przez inny program.");
    });
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Manager().IsConnected());
    int exclusive = 0;
    EXPECT_EQ(ioctl(holder, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0);

    ASSERT_EQ(ioctl(holder, TIOCNXCL), 0);
    close(holder);
    Form().MMMainConnect->trigger();
    EXPECT_TRUE(Manager().IsConnected());
    EXPECT_EQ(boxes.Boxes().size(), 1u);
#endif
}
