// A device paced at the wire's rate that sends a line too many, or answers after the program has
// given up: no value of a reply that may belong to another command is kept, shown or written.
#include "ManagerFixture.h"
#include "VariedDevice.h"

#include "device/ConfChecks.h"
#include "link/PortRules.h"
#include "platform/Cp1250.h"

#include <chrono>
#include <iterator>
#include <numeric>
#include <thread>

namespace {
using Doubt = CManager::Doubt;

std::vector<std::string> ReadLines(std::size_t count) {
    return CommandLines(std::vector<std::string>(readCommands.begin(),
                                                 readCommands.begin() + std::ptrdiff_t(count)));
}

class PacedFaults : public ManagerTest {
protected:
    PacedFaults() : ManagerTest(Varied()) {}

    void LogInAt(int baud) {
        Sim().SetPacing(baud);
        CConnOptions options = ShortOptions();
        options.baudRate = baud;
        ASSERT_TRUE(manager.SetOptions(options));
        ASSERT_TRUE(manager.Connect());
        std::string report;
        ASSERT_TRUE(manager.Login(report));
        ForgetTraces();
    }

    // The first try stops after `firstTry` commands, or one more when the stray line is found
    // only after the next command went out; the second is the whole read.
    void ExpectReadRedone(std::size_t firstTry) {
        const std::vector<std::string> lines = Sim().ReceivedLines();
        ASSERT_GE(lines.size(), firstTry + readCommands.size());
        const std::size_t tried = lines.size() - readCommands.size();
        EXPECT_TRUE(tried == firstTry || tried == firstTry + 1) << tried;
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(tried)),
                  ReadLines(tried));
        EXPECT_EQ(std::vector<std::string>(lines.begin() + std::ptrdiff_t(tried), lines.end()),
                  CommandLines(readCommands));
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Ponowny odczyt"), log.lines.end());
        // The bar goes back to 0, where the first try moved it, then takes the whole read's steps.
        const auto back =
            std::find_if(bar.steps.begin(), bar.steps.end(), [](int step) { return step < 0; });
        const int before = std::accumulate(bar.steps.begin(), back, 0);
        if (back != bar.steps.end()) {
            EXPECT_EQ(before, -*back);
            EXPECT_EQ(std::accumulate(back + 1, bar.steps.end(), 0), 100);
        } else
            EXPECT_EQ(before, 100) << "the first try moved nothing";
        EXPECT_EQ(bar.position, 100);
    }
};

struct ReadFault {
    const char* name;
    int baud;
    const char* command; // the command whose reply the fault follows
    sim::Fault fault;
    std::size_t firstTry; // commands sent before the stray line is found
    // Instead of the fault: the command's whole answer, and the next command, left unanswered.
    const char* answer = nullptr;
    const char* unanswered = nullptr;
};

class PacedReadFaults : public PacedFaults, public ::testing::WithParamInterface<ReadFault> {};
} // namespace

TEST_P(PacedReadFaults, RedoTheReadOnceAndKeepOnlyItsOwnReplies) {
    const ReadFault& fault = GetParam();
    LogInAt(fault.baud);
    if (fault.answer != nullptr) {
        Sim().SetReply(fault.command, fault.answer);
        Sim().SetFault(fault.unanswered, sim::Fault::Silent);
        // When the stray bytes are there before the next command goes out, the first try ends
        // without it; the silence is for the first try alone.
        log.onLine = [this](const std::string& line) {
            if (line == "Ponowny odczyt")
                Sim().ClearFaults();
        };
    } else {
        Sim().SetFault(fault.command, fault.fault);
    }
    std::string report;
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(report, "");
    ExpectReadRedone(fault.firstTry);
    ExpectVaried(manager.DeviceConf());
    EXPECT_FALSE(manager.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Points, PacedReadFaults,
    ::testing::Values(
        // The stray line is taken for the next command's reply, which then does not fit it.
        ReadFault{"AfterAPauseBehindTheFlags", 9600, "GANM", sim::Fault::ExtraLineAfterPause, 2},
        ReadFault{"AfterAPauseBehindACorner", 2400, "GBND 3", sim::Fault::ExtraLineAfterPause, 6},
        ReadFault{"AfterAPauseBehindTheTime", 38400, "GTBN", sim::Fault::ExtraLineAfterPause, 11},
        // A slot may be empty, so there the stray line fits; the real reply right behind it
        // gives it away.
        ReadFault{"AfterAPauseBehindANumber", 9600, "GNUM 1", sim::Fault::ExtraLineAfterPause, 9},
        // Right behind a reply, the stray line reaches the next command's time on the wire.
        ReadFault{"RightBehindTheFlags", 9600, "GANM", sim::Fault::ExtraLine, 1},
        ReadFault{"RightBehindACorner", 2400, "GBND 1", sim::Fault::ExtraLine, 3},
        ReadFault{"RightBehindTheMask", 19200, "GNMK", sim::Fault::ExtraLine, 6},
        // A second line right behind a reply, and the next command left unanswered: the line
        // began before that command could have reached the device, so it is not its reply,
        // however well it fits the next slot.
        ReadFault{"FittingBehindANumber", 9600, "GNUM 0", sim::Fault::None, 7,
                  "10 48600100200\r\n10 48111222333\r\n", "GNUM 1"},
        // A stray line takes the time's place, and the time's own reply does not fit the last
        // row.
        ReadFault{"OwnReplyBehindAStrayTime", 2400, "GTBN", sim::Fault::None, 10,
                  "10 10\r\n10 86400\r\n", "GTPM"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stray line after the last reply answers nothing of the read: the read is whole, and the line
// is thrown away before the next command.
TEST_F(PacedFaults, LineBehindTheLastReadReplyLeavesTheReadWhole) {
    LogInAt(9600);
    Sim().SetFault("GTPM", sim::Fault::ExtraLine);
    std::string report;
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(readCommands));
    ExpectVaried(manager.EditConf());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Sim().SentBytes().ends_with("\r\n10 \r\n") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    log.lines.clear();
    std::string reply;
    ASSERT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 86400\r\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Odrzucono bajty odebrane przed poleceniem: 5",
                                                   "GTBN", "10 86400\r\n"}));
}

// At every rate the program offers, a reply that comes only after its read gave up, in the
// middle of the next read, is not taken for that read's first reply.
TEST_F(PacedFaults, LateReplyInTheNextReadIsNotTakenForItsReplies) {
    for (int32_t baud : PortBaudRates) {
        SCOPED_TRACE(baud);
        manager.Disconnect();
        LogInAt(baud);
        Sim().SetFault("GTBN", sim::Fault::LateReply);
        std::string report;
        ASSERT_FALSE(manager.ReadAll(report));
        EXPECT_EQ(manager.LastDoubt().in, Doubt::In::Nothing) << "a reply that never came";
        ForgetTraces();

        ASSERT_TRUE(manager.ReadAll(report));
        EXPECT_EQ(report, "");
        EXPECT_EQ(Sim().ReceivedLines().front(), "GANM\r\n");
        ExpectReadRedone(1);
        ExpectVaried(manager.EditConf());
    }
}

// A device that keeps sending a line too many makes the second read doubtful too: it fails,
// and both records stay as they were.
TEST_F(PacedFaults, SecondDoubtfulReadFailsAndKeepsBothRecords) {
    LogInAt(9600);
    const CDeviceConf deviceBefore = manager.DeviceConf();
    const CDeviceConf editBefore = manager.EditConf();
    Sim().SetFault("*", sim::Fault::ExtraLineAfterPause, false);
    std::string report = "earlier";
    EXPECT_FALSE(manager.ReadAll(report));
    EXPECT_EQ(manager.LastDoubt().in, Doubt::In::Read);
    EXPECT_EQ(report, "earlier");
    EXPECT_FALSE(IsModified(deviceBefore, manager.DeviceConf()));
    EXPECT_FALSE(IsModified(editBefore, manager.EditConf()));
    EXPECT_EQ(manager.DeviceConf().stopBits, deviceBefore.stopBits);
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines({"GANM", "GBND 0", "GANM"}));
    EXPECT_TRUE(manager.IsLoggedIn());
}

namespace {
class PacedWrites : public PacedFaults {
protected:
    void LogInAndEdit(int baud) {
        LogInAt(baud);
        std::string report;
        ASSERT_TRUE(manager.ReadAll(report));
        before = manager.DeviceConf();
        ASSERT_TRUE(manager.SetConf(ValidConf()));
        ForgetTraces();
    }

    void ExpectWriteDoubt(bool transmission, bool password) {
        const Doubt& doubt = manager.LastDoubt();
        EXPECT_EQ(doubt.in, Doubt::In::Write);
        EXPECT_EQ(doubt.transmission, transmission);
        EXPECT_EQ(doubt.password, password);
    }

    CDeviceConf before;
};
} // namespace

// The stray line is taken for the next setting's answer; the real answer behind it shows that
// the replies slipped: from that setting on the record goes back to what it was.
TEST_F(PacedWrites, LineAfterAPauseForgetsEverySettingFromTheSlippedOneOn) {
    LogInAndEdit(2400);
    Sim().SetFault("SBND", sim::Fault::ExtraLineAfterPause);
    std::string report;
    EXPECT_FALSE(manager.WriteAll(report));
    ExpectWriteDoubt(false, false);
    const std::vector<std::string> lines = Sim().ReceivedLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              CommandLines({"SANM 101", "SBND 0 N1020.5000", "SBND 1 S1121.5167"}));
    const CDeviceConf& conf = manager.DeviceConf();
    EXPECT_EQ(conf.numberFlags, ValidConf().numberFlags);
    EXPECT_EQ(conf.boundaries[0]->degrees, 10);
    EXPECT_EQ(conf.boundaries[1]->degrees, before.boundaries[1]->degrees);
    EXPECT_EQ(conf.boundaries[1]->minutes, before.boundaries[1]->minutes);
    EXPECT_EQ(conf.boundaries[2]->degrees, before.boundaries[2]->degrees);
    EXPECT_EQ(conf.notifyMask, before.notifyMask);
    EXPECT_TRUE(manager.IsModified());
}

// Right behind the transmission answer the stray line runs into the password command: both are
// in doubt, and neither the record nor the login password follows the edit.
TEST_F(PacedWrites, LineBehindTheTransmissionAnswerLeavesTransmissionAndPasswordUnknown) {
    LogInAndEdit(2400);
    const std::string loginPassword = manager.Options().password;
    Sim().SetFault("STPM", sim::Fault::ExtraLine);
    std::string report;
    EXPECT_FALSE(manager.WriteAll(report));
    // The password command goes out unless the stray line was there before it already.
    const bool passwordSent = Sim().ReceivedLines().back() == "SPAS nowe\r\n";
    EXPECT_TRUE(passwordSent || Sim().ReceivedLines().back() == "STPM 2 1 19200\r\n");
    ExpectWriteDoubt(true, passwordSent);
    EXPECT_EQ(manager.DeviceConf().stopBits, before.stopBits);
    EXPECT_EQ(manager.DeviceConf().baudRate, before.baudRate);
    EXPECT_EQ(manager.DeviceConf().password, before.password);
    EXPECT_EQ(manager.DeviceConf().timeHole, ValidConf().timeHole) << "answered before the slip";
    EXPECT_EQ(manager.Options().password, loginPassword);
    EXPECT_FALSE(manager.PasswordChanged());
}

// An answer that a second one follows before the line falls quiet is no answer to rely on, also
// after the last command.
TEST_F(PacedWrites, AnswerFollowedByAnotherAtTheEndLeavesThePasswordUnknown) {
    LogInAndEdit(9600);
    const std::string loginPassword = manager.Options().password;
    Sim().SetReply("SPAS", "10 \r\n40 \r\n");
    std::string report;
    EXPECT_FALSE(manager.WriteAll(report));
    ExpectWriteDoubt(false, true);
    EXPECT_EQ(manager.DeviceConf().password, before.password);
    EXPECT_EQ(manager.DeviceConf().baudRate, ValidConf().baudRate);
    EXPECT_EQ(manager.Options().password, loginPassword);
    EXPECT_EQ(Sim().ReceivedLines().size(), 12u);
    EXPECT_EQ(log.lines.back(), "Odrzucono bajty odebrane przed poleceniem: 5");
}

// A late answer from an earlier write, arriving in the middle of the next one, is not taken for
// an acceptance: the flags it would have confirmed are forgotten.
TEST_F(PacedWrites, LateAnswerInTheNextWriteConfirmsNothing) {
    LogInAndEdit(9600);
    Sim().SetFault("SANM", sim::Fault::LateReply);
    std::string report;
    ASSERT_FALSE(manager.WriteAll(report));
    EXPECT_EQ(manager.LastDoubt().in, Doubt::In::Nothing);
    ForgetTraces();
    Sim().SetReply("SANM 101", "40 \r\n");
    EXPECT_FALSE(manager.WriteAll(report));
    EXPECT_EQ(manager.LastDoubt().in, Doubt::In::Write);
    EXPECT_EQ(manager.DeviceConf().numberFlags, before.numberFlags);
    EXPECT_EQ(Sim().ReceivedLines().front(), "SANM 101\r\n");
    EXPECT_TRUE(manager.IsModified());
}

// The answer to the login comes behind a stray line: the login looked accepted, but the next
// command shows that it was not its answer, and the link is logged out.
TEST_F(PacedFaults, LoginAnsweredBehindAStrayLineIsInDoubt) {
    Sim().SetPacing(9600);
    Connect();
    std::string reply;
    Sim().SetFault("GTBN", sim::Fault::ExtraLineAfterPause);
    ASSERT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(reply));
    Sim().SetReply("PASS", "20 \r\n");
    std::string report;
    ASSERT_TRUE(manager.Login(report)) << "the stray line looked like acceptance";
    EXPECT_FALSE(manager.ReadAll(report));
    EXPECT_EQ(manager.LastDoubt().in, Doubt::In::Login);
    EXPECT_FALSE(manager.IsLoggedIn());
    EXPECT_EQ(report, "");
    const std::vector<std::string> lines = Sim().ReceivedLines();
    EXPECT_TRUE(lines.size() == 2 || lines.size() == 3) << lines.size();
    EXPECT_EQ(lines[1], "PASS pilo\r\n");
}
