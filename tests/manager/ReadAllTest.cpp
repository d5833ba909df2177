// Reading every setting of the simulated locator: the command sequence, what each reply stores,
// the refusal notes, the progress and the ways a read breaks off.
#include "ManagerFixture.h"
#include "VariedDevice.h"

#include "platform/Cp1250.h"

namespace {

// The wording is converted to code page 1250, while the reply is added byte for byte as the device
// sent it.
std::string Note(const std::string& reply) {
    return platform::Utf8ToCp1250("Na pobranie  urządzenie odpowiedziało:\n\t") + reply + "\n";
}

class ReadAllTest : public ManagerTest {
protected:
    ReadAllTest() : ManagerTest(Varied()) {}
};
} // namespace

TEST_F(ReadAllTest, FullReadFillsBothRecords) {
    LogIn();
    std::string report = "earlier";
    ASSERT_TRUE(manager.ReadAll(report));
    // The report is only added to when a reply is refused, so a clean read leaves the caller's
    // text as it was.
    EXPECT_EQ(report, "earlier");
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(readCommands));
    // There is one step for each of the eleven commands. Ten steps of 9 make 90, and the last one
    // is 10 so that the bar ends at exactly 100.
    EXPECT_EQ(bar.steps, (std::vector<int>{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 10}));
    EXPECT_EQ(bar.position, 100);

    ExpectVaried(manager.DeviceConf());
    // No reply brings the password, so the device record has none. The edit record takes it from
    // the options, and that difference does not count as a modification.
    EXPECT_EQ(manager.DeviceConf().password, "");

    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(manager.EditConf().password, manager.Options().password);
    EXPECT_EQ(manager.EditConf().baudRate, 19200);
    EXPECT_EQ(manager.EditConf().boundaries[2]->direction, 'W');
}

TEST_F(ReadAllTest, LogShowsEachCommandAndEachReply) {
    LogIn();
    std::string report;
    ASSERT_TRUE(manager.ReadAll(report));
    // Commands and replies alternate: command i is at 2 * i and its reply right after it.
    ASSERT_EQ(log.lines.size(), 2 * readCommands.size());
    for (size_t i = 0; i < readCommands.size(); ++i) {
        EXPECT_EQ(log.lines[2 * i], readCommands[i]);
        const std::string& reply = log.lines[2 * i + 1];
        EXPECT_EQ(reply.rfind("10 ", 0), 0u) << reply;
        EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n") << reply;
    }
    // Index 21 is 2 * 10 + 1, the reply to the eleventh and last command.
    EXPECT_EQ(log.lines[21], "10 2 1 19200\r\n");
}

TEST_F(ReadAllTest, EveryReplyRefusedStillEndsWithACompleteRead) {
    LogIn();
    // The fault is set after the login, which would otherwise be refused too. It covers every
    // command and stays in force for the whole read.
    Sim().SetFault("*", sim::Fault::Refuse, false);
    std::string report = "earlier\n";
    // A refusal is still a whole reply, so the read carries on and returns true; a timeout or a
    // stop is what makes it false.
    ASSERT_TRUE(manager.ReadAll(report));
    std::string notes = "earlier\n";
    // The refusal text comes from the simulator, so the expected note is built from the logged
    // reply.
    for (size_t i = 0; i < readCommands.size(); ++i)
        notes += Note(log.lines[2 * i + 1]);
    EXPECT_EQ(report, notes);
    EXPECT_EQ(bar.position, 100);
    // The fields keep their initial values, yet the edit record is still given its password,
    // because the read ran to its end.
    EXPECT_EQ(manager.EditConf().timeHole, 0);
    EXPECT_EQ(manager.EditConf().numbers[0], "");
    EXPECT_EQ(manager.EditConf().password, manager.Options().password);
}

namespace {
// One scripted reply on a second read, after a first read of the settings above.
struct StoreCase {
    // `noted` says whether the scripted reply must turn up in the report. `check` looks at the
    // device record after the second read.
    const char* name;
    const char* line; // the command line whose reply is scripted
    std::string reply;
    bool noted;
    std::function<void(const CDeviceConf&)> check;
};

class ReadAllStoring : public ReadAllTest, public ::testing::WithParamInterface<StoreCase> {};

using Flags = std::array<uint8_t, 3>;
} // namespace

TEST_P(ReadAllStoring, StoresAsTheRowSays) {
    const StoreCase& c = GetParam();
    LogIn();
    std::string report;
    // The first read stores the Varied() values, so after the second one a kept field can be told
    // from an overwritten or zeroed one.
    ASSERT_TRUE(manager.ReadAll(report));
    // This also resets the bar, so the 100 checked below belongs to the second read.
    ForgetTraces();
    Sim().SetReply(c.line, c.reply);
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(readCommands));
    // The first read was clean and left the report empty, so what stands in it now comes from the
    // one scripted reply.
    EXPECT_EQ(report, c.noted ? Note(c.reply) : "");
    EXPECT_EQ(bar.position, 100);
    c.check(manager.DeviceConf());
    EXPECT_FALSE(manager.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReadAllStoring,
    ::testing::Values(
        StoreCase{"FlagsAll", "GANM", "10 110\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{1, 1, 0}));
                  }},
        StoreCase{"FlagsShortKeepsTheRest", "GANM", "10 1\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{1, 1, 1}));
                  }},
        StoreCase{"FlagsOtherThanZeroAndOneKept", "GANM", "10 x2Y\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{0, 1, 1}));
                  }},
        StoreCase{"FlagsMoreThanThreeKept", "GANM", "10 0001\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{0, 1, 1}));
                  }},
        StoreCase{"FlagsTwoArgumentsRefused", "GANM", "10 1 0\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{0, 1, 1}));
                  }},
        StoreCase{"FlagsOtherStatusRefused", "GANM", "12 000\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.numberFlags, (Flags{0, 1, 1}));
                  }},
        StoreCase{"MaskReplacedWhole", "GNMK", "10 101\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.notifyMask, 0x005); }},
        StoreCase{"MaskNinthCharacterIsBit8", "GNMK", "10 000000001\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.notifyMask, 0x100); }},
        StoreCase{"MaskLongerThanSixteenKept", "GNMK", "10 " + std::string(16, '0') + "1\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.notifyMask, 0x105); }},
        StoreCase{"MaskOtherThanZeroAndOneKept", "GNMK", "10 1012\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.notifyMask, 0x105); }},
        StoreCase{"NumberWithAControlByteKept", "GNUM 0", "10 4860\t0100200\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[0], "48600100200"); }},
        StoreCase{"NumberWithAByteTheCodePageLacksKept", "GNUM 0",
                  "10 48600\x81"
                  "100200\r\n",
                  true, [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[0], "48600100200"); }},
        StoreCase{"NumberWithPolishLettersStored", "GNUM 0", "10 \xB9\xEA\x8C\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[0], "\xB9\xEA\x8C"); }},
        StoreCase{"MaskSixteenBits", "GNMK", "10 0000000000001001\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.notifyMask, 0x9000); }},
        StoreCase{"NumberAsReceived", "GNUM 1", "10 4812345\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[1], "4812345"); }},
        StoreCase{"NumberNoneEmptiesTheSlot", "GNUM 2", "10 \r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[2], CDeviceConf::EmptyNumber); }},
        StoreCase{"NumberTwoEmptiesTheSlot", "GNUM 0", "10 48111 222333\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[0], CDeviceConf::EmptyNumber); }},
        StoreCase{"NumberWithoutSpaceRefused", "GNUM 0", "10\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[0], "48600100200"); }},
        StoreCase{"NumberOtherStatusRefused", "GNUM 2", "11 48999888777\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.numbers[2], "48700100200"); }},
        StoreCase{"TimeHole", "GTBN", "10 45\r\n", false,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.timeHole, 45); }},
        StoreCase{"TimeHoleNotANumber", "GTBN", "10 5m\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.timeHole, 86400); }},
        StoreCase{"TimeHoleOtherStatus", "GTBN", "13 45\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.timeHole, 86400); }},
        StoreCase{"TimeHoleTooLarge", "GTBN", "10 99999999999\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.timeHole, 86400); }},
        StoreCase{"TransmissionLowEightBits", "GTPM", "10 258 513 -5\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.stopBits, 2);
                      EXPECT_EQ(c.parity, 1);
                      EXPECT_EQ(c.baudRate, -5);
                  }},
        StoreCase{"TransmissionWithANonNumberStoresNothing", "GTPM", "10 3 x 9600\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.stopBits, 2);
                      EXPECT_EQ(c.parity, 1);
                      EXPECT_EQ(c.baudRate, 19200);
                  }},
        StoreCase{"TransmissionLastNotANumber", "GTPM", "10 1 0 fast\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.stopBits, 2);
                      EXPECT_EQ(c.parity, 1);
                      EXPECT_EQ(c.baudRate, 19200);
                  }},
        StoreCase{"TransmissionTwoArgumentsRefused", "GTPM", "10 1 0\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.stopBits, 2);
                      EXPECT_EQ(c.parity, 1);
                      EXPECT_EQ(c.baudRate, 19200);
                  }},
        StoreCase{"CornerOutOfFormKept", "GBND 0", "10 X5212.3456\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.boundaries[0]->direction, 'N');
                      EXPECT_EQ(c.boundaries[0]->degrees, 52);
                      EXPECT_EQ(c.boundaries[0]->minutes, 12);
                  }},
        StoreCase{"CornerWithTheOtherLetterOfItsKindStored", "GBND 2", "10 E02100.5000\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.boundaries[2]->direction, 'E');
                      EXPECT_EQ(c.boundaries[2]->degrees, 21);
                  }},
        StoreCase{"CornerOfALatitudeInALongitudeRowKept", "GBND 3", "10 N5212.3456\r\n", true,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.boundaries[3]->direction, 'E');
                      EXPECT_EQ(c.boundaries[3]->degrees, 21);
                  }},
        StoreCase{"CornerOutOfRangeStoredAsItsTextSays", "GBND 1", "10 S9530.0000\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.boundaries[1]->direction, 'S');
                      EXPECT_EQ(c.boundaries[1]->degrees, 0);
                      EXPECT_EQ(c.boundaries[1]->minutes, 30);
                  }},
        StoreCase{"CornerOtherStatusRefused", "GBND 3", "14 E17000.0000\r\n", true,
                  [](const CDeviceConf& c) { EXPECT_EQ(c.boundaries[3]->degrees, 21); }},
        StoreCase{"CornerOfTheOtherHemisphere", "GBND 3", "10 W17000.0000\r\n", false,
                  [](const CDeviceConf& c) {
                      EXPECT_EQ(c.boundaries[3]->direction, 'W');
                      EXPECT_EQ(c.boundaries[3]->degrees, 170);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadAllTest, TimeoutAtTheThirdCornerBreaksOff) {
    LogIn();
    Sim().SetFault("GBND 2", sim::Fault::Silent);
    std::string report = "earlier";
    EXPECT_FALSE(manager.ReadAll(report));
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines({"GANM", "GBND 0", "GBND 1", "GBND 2"}));
    // Three replies came through before the silence, 3 * 9 = 27.
    EXPECT_EQ(bar.position, 27);
    // A timeout leaves no note; its trace is the empty last log line and the false result.
    EXPECT_EQ(report, "earlier");
    EXPECT_EQ(log.lines.back(), "");
    // The device record is filled reply by reply, so what arrived before the break stays in it.
    // The edit record is filled only when the read completes, and here it still has its initial
    // values and no password.
    EXPECT_EQ(manager.DeviceConf().numberFlags, (Flags{0, 1, 1}));
    EXPECT_EQ(manager.DeviceConf().boundaries[1]->direction, 'S');
    EXPECT_EQ(manager.DeviceConf().boundaries[2]->direction, 0);
    EXPECT_EQ(manager.EditConf().numberFlags, (Flags{0, 0, 0}));
    EXPECT_EQ(manager.EditConf().password, "");
}

TEST_F(ReadAllTest, StopRequestOnTheWorkerEndsTheReadAtTheNextReply) {
    LogIn();
    std::string report;
    ManagerWorker* running = nullptr;
    // The hook fires while GNMK is being logged, so the stop request is in place before its reply
    // is read.
    log.onLine = [&](const std::string& line) {
        if (line == "GNMK")
            running->Terminate();
    };
    ManagerWorker worker(manager, [&] { return manager.ReadAll(report); });
    running = &worker;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.Result());
    // The stop does not hold back the command already being sent: a sixth line reaches the device,
    // and the test waits for it before comparing.
    ASSERT_TRUE(Sim().WaitReceived(6, 5000));
    EXPECT_EQ(Sim().ReceivedLines(),
              CommandLines({"GANM", "GBND 0", "GBND 1", "GBND 2", "GBND 3", "GNMK"}));
    EXPECT_EQ(log.lines.back(), "GNMK");
    // Five replies were stored before the stop, 5 * 9 = 45; GNMK earned no step.
    EXPECT_EQ(bar.position, 45);
    EXPECT_EQ(manager.DeviceConf().boundaries[3]->degrees, 21);
    EXPECT_EQ(manager.DeviceConf().notifyMask, 0);
    EXPECT_EQ(manager.EditConf().boundaries[3]->degrees, 0);
}

// The reply of GBND 2 is still coming in, a byte every 4 ms, when the read is stopped: the next
// read throws it away and stores exactly what the device holds.
TEST_F(ReadAllTest, CancelledReadThenAReadShowsTheDevicesValues) {
    LogIn();
    // The pacing starts after the login so that only the read is slowed down.
    Sim().SetPacing(2400);
    std::string report;
    {
        // The worker lives in its own block because its destructor detaches it from the manager.
        // Left attached, its stop request would also end the second read, which runs on this
        // thread.
        ManagerWorker worker(manager, [&] { return manager.ReadAll(report); });
        worker.Resume();
        // Three replies whole, and the start of the fourth, GBND 2's, on the line.
        auto gbnd2Started = [&] {
            const std::string sent = Sim().SentBytes();
            std::size_t ends = 0, at = 0;
            // Each round steps past one CR LF, so after the third `at` is the start of the fourth
            // reply. If one is missing, `ends` stays below 3 and the sum with `at`, then npos, is
            // not evaluated.
            for (; ends < 3 && (at = sent.find("\r\n", at)) != std::string::npos; at += 2)
                ++ends;
            return ends == 3 && sent.size() >= at + 3;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The worker hands its log lines and progress to this thread and blocks until they are
        // served. Without these calls it would stop at its first log line and the fourth reply
        // would not start.
        while (!gbnd2Started() && std::chrono::steady_clock::now() < deadline)
            TThread::CheckSynchronize();
        ASSERT_TRUE(gbnd2Started());
        worker.Terminate();
        worker.WaitFor();
        EXPECT_FALSE(worker.Result());
    }
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines({"GANM", "GBND 0", "GBND 1", "GBND 2"}));

    Sim().ClearReceived();
    log.lines.clear();
    ASSERT_TRUE(manager.ReadAll(report));
    EXPECT_EQ(report, "");
    EXPECT_EQ(Sim().ReceivedLines(), CommandLines(readCommands));
    // Had the rest of the old GBND 2 reply been taken as the answer to GANM, the replies after it
    // would have been matched to the wrong commands and these values would differ.
    ExpectVaried(manager.DeviceConf());
    ExpectVaried(manager.EditConf());
    ASSERT_GE(log.lines.size(), 2u);
    // How many bytes are thrown away depends on the moment of the stop, so only the text before
    // the count is compared.
    EXPECT_EQ(log.lines[0].rfind("Odrzucono bajty odebrane przed poleceniem: ", 0), 0u);
    EXPECT_EQ(log.lines[1], "GANM");
}
