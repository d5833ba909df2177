// Command lines, reply lines and the hand-over of log lines and progress, through the serial port
// to the simulated locator.
#include "ManagerFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "SleepingInPoll.h"

namespace {
// Sends command lines through a connected CManager and reads the reply lines, while the simulated
// locator answers whole, slowly, in part, endlessly, wrongly or not at all. Tests compare the
// reply, the lines handed to the log and, where it matters, the raw bytes on the wire. Those with
// a ManagerWorker run the exchange on a second thread: Resume starts it, Terminate asks it to stop
// and WaitFor ends it, while its log and progress calls are carried out on the test's thread.
// Before the test reads for itself again, it detaches the worker with SetWorker(nullptr).
struct MaskCase {
    const char* name;
    std::string line;
    std::string logged;
};

class SendCommandMasking : public ManagerTest, public ::testing::WithParamInterface<MaskCase> {};
} // namespace

TEST_P(SendCommandMasking, LogsTheMaskedCopyAndWritesTheLine) {
    Connect();
    EXPECT_TRUE(manager.SendCommand(GetParam().line));
    EXPECT_EQ(log.lines, std::vector<std::string>{GetParam().logged});
    // The bytes travel through the pseudo-terminal, so the test has to wait for the whole line
    // before it compares them.
    ASSERT_TRUE(Sim().WaitReceived(1, 5000));
    // The mask is for the log only; the device must get the password as it was given.
    EXPECT_EQ(Sim().ReceivedBytes(), GetParam().line + "\r\n");
}

// The mask is five stars for any length, so it does not give the length away, and it covers an
// empty password too. It applies only to a line that starts with the command in capitals and a
// space: "PASSx", "pass wxyz" and a PASS further on stay readable.
INSTANTIATE_TEST_SUITE_P(Lines, SendCommandMasking,
                         ::testing::Values(MaskCase{"Pass", "PASS pilo", "PASS *****"},
                                           MaskCase{"PassEmpty", "PASS ", "PASS *****"},
                                           MaskCase{"PassLong", "PASS abcdefghijklmnopqrstuvwxyz",
                                                    "PASS *****"},
                                           MaskCase{"PassOfSpaces", "PASS    ", "PASS *****"},
                                           MaskCase{"Spas", "SPAS nowe", "SPAS *****"},
                                           MaskCase{"SpasEmpty", "SPAS ", "SPAS *****"},
                                           MaskCase{"Ganm", "GANM", "GANM"},
                                           MaskCase{"PassWithoutSpace", "PASSx", "PASSx"},
                                           MaskCase{"LowerCase", "pass wxyz", "pass wxyz"},
                                           MaskCase{"PassLater", "SNUM 0 PASS x", "SNUM 0 PASS x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, LineWithALineEndInsideIsNeitherSentNorLogged) {
    Connect();
    // The line end is refused in the middle as well as at the end, and a lone CR or LF is enough.
    // Otherwise one call could send two commands.
    for (const char* line : {"SNUM 0 48111\r\nSAVE", "STBN 30\n", "SPAS a\rb"})
        EXPECT_FALSE(manager.SendCommand(line)) << line;
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(LinesSoFar().empty());
    // The three lines were refused, so this one GTBN can only come from LinesSoFar. The raw bytes
    // show that not even part of a refused line went out.
    EXPECT_EQ(Sim().ReceivedBytes(), "GTBN\r\n");
}

TEST_F(ManagerTest, LineThatCannotBeWrittenIsStillLogged) {
    EXPECT_FALSE(manager.SendCommand("GTBN"));
    // Logging does not depend on the write: the port is closed, and the line is in the log all the
    // same.
    EXPECT_EQ(log.lines, std::vector<std::string>{"GTBN"});
}

TEST_F(ManagerTest, ReplyIsReadUpToItsCrLfAndLogged) {
    LogIn();
    Sim().SetReply("GTBN", "10 300\r\n");
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    // A start text that no reply contains tells a reply set to empty from one that was not
    // touched.
    std::string reply = "untouched";
    EXPECT_TRUE(manager.ReceiveReply(reply));
    // The CR LF stays part of the reply and of the logged line.
    EXPECT_EQ(reply, "10 300\r\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"GTBN", "10 300\r\n"}));
}

TEST_F(ManagerTest, SilentDeviceGivesAnEmptyReplyAfterOneTimeout) {
    Connect();
    Sim().SetFault("GTBN", sim::Fault::Silent);
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply = "untouched";
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(manager.ReceiveReply(reply));
    // Allows 20 ms below the timeout for rounding of the wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(ShortTimeout - 20));
    // A timeout sets the reply, here to nothing, and logs it as an empty line. A hang-up or a stop
    // leaves both alone.
    EXPECT_EQ(reply, "");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"GTBN", ""}));
}

TEST_F(ManagerTest, PartialReplyIsLoggedAndReturnedAfterTheTimeout) {
    Connect();
    // No CR LF, so the reader waits for more until its timeout and then hands over what it has,
    // with false as the result.
    Sim().SetReply("GTBN", "10 A");
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply;
    EXPECT_FALSE(manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 A");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"GTBN", "10 A"}));
}

// The timeout bounds the wait for each byte, not for the whole line.
TEST_F(ManagerTest, SlowReplyLongerThanTheTimeoutIsReadWhole) {
    LogIn();
    // 3 + 55 + 2 makes 60 bytes; at about 8 ms each that is roughly 500 ms on the wire.
    const std::string full = "10 " + std::string(55, '5') + "\r\n";
    Sim().SetReply("GTBN", full);
    Sim().SetPacing(1200); // about 8 ms a byte: the line takes twice the read timeout
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(manager.ReceiveReply(reply));
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ShortTimeout));
    EXPECT_EQ(reply, full);
}

// A reply has no length or time limit of its own: a line that never ends is read until the
// worker is asked to stop.
TEST_F(ManagerTest, EndlessReplyIsReadUntilTheStopRequest) {
    LogIn();
    // Bytes keep coming well within the timeout, so no single wait for a byte runs out.
    Sim().SetStreamInterval(ShortTimeout / 5);
    Sim().SetFault("GTBN", sim::Fault::Stream);
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply = "untouched";
    // Lets the test see whether the read has ended without blocking in WaitFor, which would never
    // return here before the stop.
    std::promise<void> ended;
    std::future<void> readerEnded = ended.get_future();
    ManagerWorker worker(manager, [&] {
        const bool whole = manager.ReceiveReply(reply);
        ended.set_value();
        return whole;
    });
    worker.Resume();
    // A timeout of this wait is the wanted outcome: after three read timeouts the read must still
    // be going on.
    EXPECT_EQ(readerEnded.wait_for(std::chrono::milliseconds(3 * ShortTimeout)),
              std::future_status::timeout);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_FALSE(worker.Result());
    // What was read before the stop is dropped: it reaches neither the caller's string nor the
    // log.
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(log.lines, std::vector<std::string>{"GTBN"});
}

TEST_F(ManagerTest, HangUpGivesFalseAndLeavesReplyAndLog) {
    Connect();
    Sim().SetFault("GTBN", sim::Fault::HangUp);
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply = "untouched";
    EXPECT_FALSE(manager.ReceiveReply(reply));
    // Unlike a timeout, a lost line does not touch the reply, so the caller can tell the two
    // apart.
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(log.lines, std::vector<std::string>{"GTBN"});
}

TEST_F(ManagerTest, ReadOnAClosedPortGivesFalseAndLeavesReplyAndLog) {
    std::string reply = "untouched";
    EXPECT_FALSE(manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "untouched");
    EXPECT_TRUE(log.lines.empty());
}

// A line with no status leaves the real reply behind it; that is thrown away before the next
// command, so it cannot become the next reply.
TEST_F(ManagerTest, StrayCrLfIsAReplyWithoutStatusAndWhatFollowsItIsDiscarded) {
    // Paced so that the real reply is still on its way when the stray line has been read, and has
    // to be discarded by the next command.
    Sim().SetPacing(9600);
    LogIn();
    Sim().SetFault("GTBN", sim::Fault::StrayCrLf);
    std::string stray;
    ASSERT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(stray));
    EXPECT_EQ(stray, "\r\n");
    // The empty line is a complete reply for ReceiveReply, and only parsing shows that it carries
    // no status.
    EXPECT_EQ(CManager::ParseReply(stray, false, nullptr), 0);
    std::string reply;
    ASSERT_TRUE(manager.SendCommand("GNMK") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 111111111\r\n");
    // The 8 bytes are the real answer "10 300" with its CR LF. They are logged ahead of GNMK
    // because they are thrown away before that command is sent.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"GTBN", "\r\n",
                                                   "Odrzucono bajty odebrane przed poleceniem: 8",
                                                   "GNMK", "10 111111111\r\n"}));
    EXPECT_EQ(Sim().ReceivedBytes(), "GTBN\r\nGNMK\r\n");
}

TEST_F(ManagerTest, NulBytesNeverReachTheReply) {
    LogIn();
    Sim().SetFault("GTBN", sim::Fault::NulBytes);
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply;
    ASSERT_TRUE(manager.ReceiveReply(reply));
    // The NULs are filtered out on the way, so the line parses as if they had not been there.
    EXPECT_EQ(reply, "10 300\r\n");
}

// Bytes that arrive after a whole reply answer no command that follows: at the wire's pace they
// run into the next command's own time on the wire, before the device can have it, and are
// counted and thrown away there.
TEST_F(ManagerTest, BytesAfterAReplyAreDroppedBeforeTheNextReply) {
    LogIn();
    Sim().SetPacing(9600);
    Sim().SetFault("GTBN", sim::Fault::ExtraLine);
    std::string first, second;
    ASSERT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(first));
    ASSERT_TRUE(manager.SendCommand("GNMK") && manager.ReceiveReply(second));
    EXPECT_EQ(first, "10 300\r\n");
    EXPECT_EQ(second, "10 111111111\r\n");
    // Some of them may be there before the command already; all five are counted.
    const std::string dropped = "Odrzucono bajty odebrane przed poleceniem: ";
    std::vector<std::string> lines;
    int count = 0;
    // The count may be split over several log lines, for instance 2 and then 3. The numbers are
    // added up and the remaining lines are compared apart from them.
    for (const std::string& line : log.lines)
        if (line.rfind(dropped, 0) == 0)
            count += std::stoi(line.substr(dropped.size()));
        else
            lines.push_back(line);
    // The extra line is "10 " with CR LF, which makes five bytes.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(lines, (std::vector<std::string>{"GTBN", "10 300\r\n", "GNMK", "10 111111111\r\n"}));
    EXPECT_EQ(Sim().ReceivedBytes(), "GTBN\r\nGNMK\r\n");
    EXPECT_EQ(Sim().SentBytes(), "10 300\r\n10 \r\n10 111111111\r\n");
}

TEST_F(ManagerTest, EchoOfTheCommandIsLoggedMaskedAndSkipped) {
    Connect();
    Sim().SetFault("PASS", sim::Fault::Echo);
    std::string reply;
    ASSERT_TRUE(manager.SendCommand("PASS pilo") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 \r\n");
    // The echo repeats the password, so it is masked like the command. It keeps its CR LF, and
    // that tells the two log lines apart.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PASS *****", "PASS *****\r\n", "10 \r\n"}));
    Sim().SetFault("GTBN", sim::Fault::Echo);
    ASSERT_TRUE(manager.SendCommand("GTBN") && manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 300\r\n");
    // The raw bytes prove that the echo was really sent, so the replies above are right because it
    // was skipped.
    EXPECT_EQ(Sim().SentBytes(), "PASS pilo\r\n10 \r\nGTBN\r\n10 300\r\n");
}

TEST_F(ManagerTest, HooksActAtOnceOnTheUiThread) {
    manager.Log("eins");
    manager.StepProgress(30);
    manager.StepProgress(90);
    EXPECT_EQ(log.lines, std::vector<std::string>{"eins"});
    EXPECT_EQ(bar.steps, (std::vector<int>{30, 90}));
    // 30 and 90 add up to 120, but the bar stops at 100. The steps themselves are passed on uncut.
    EXPECT_EQ(bar.position, 100);
}

TEST_F(ManagerTest, HooksWithoutSinksDoNothing) {
    // Both sinks may be null, and the calls below must then be dropped without touching the old
    // bar or log.
    manager.SetProgressBar(nullptr);
    manager.SetLogSink(nullptr);
    manager.StepProgress(30);
    manager.Log("eins");
    EXPECT_TRUE(bar.steps.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ManagerTest, WorkerHandsItsHooksToTheUiThreadAndWaits) {
    const std::thread::id uiThread = std::this_thread::get_id();
    std::vector<std::thread::id> appendedOn;
    log.onLine = [&](const std::string&) { appendedOn.push_back(std::this_thread::get_id()); };
    size_t linesSeenByWorker = 0;
    ManagerWorker worker(manager, [&] {
        manager.Log("zwei");
        // Reads the log right after Log returns. The line can be there only because Log waits
        // until the UI thread has appended it.
        linesSeenByWorker = log.lines.size();
        manager.StepProgress(7);
        return bar.steps == std::vector<int>{7};
    });
    worker.Resume();
    // The test's thread stands in for the UI thread: it carries out the handed-over calls while it
    // waits here, or the worker would never get past Log.
    worker.WaitFor();
    EXPECT_TRUE(worker.Result());
    EXPECT_EQ(linesSeenByWorker, 1u);
    // Shows that the sink ran on the test's thread and not on the worker's.
    EXPECT_EQ(appendedOn, std::vector<std::thread::id>{uiThread});
}

TEST_F(ManagerTest, StopRequestBeforeTheFirstByteReadsNothing) {
    LogIn();
    std::string reply = "untouched";
    // The callback is set before the worker exists, so it reaches the worker through this pointer,
    // which is filled in before Resume.
    ManagerWorker* running = nullptr;
    // Runs while the worker is held in Log for its own command, so the stop request is in place
    // before ReceiveReply starts. The command still goes out.
    log.onLine = [&](const std::string& line) {
        if (line == "GTBN")
            running->Terminate();
    };
    ManagerWorker worker(
        manager, [&] { return manager.SendCommand("GTBN") && manager.ReceiveReply(reply); });
    running = &worker;
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.Result());
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(log.lines, std::vector<std::string>{"GTBN"});

    // The whole reply is still waiting on the line.
    manager.SetWorker(nullptr);
    // Reads on the test's thread with the worker detached, so the old stop request no longer
    // counts. Getting the whole line proves that the worker took no byte of it.
    ASSERT_TRUE(manager.ReceiveReply(reply));
    EXPECT_EQ(reply, "10 300\r\n");
}

TEST_F(ManagerTest, StopRequestWhileWaitingEndsTheReadBeforeTheNextByte) {
    CConnOptions options = ShortOptions();
    options.timeout = 2000; // the paced first byte comes long before this
    ASSERT_TRUE(manager.SetOptions(options));
    ASSERT_TRUE(manager.Connect());
    const std::string full = "10 " + std::string(40, '7') + "\r\n";
    Sim().SetReply("GTBN", full);
    Sim().SetPacing(300); // about 33 ms a byte, and the command's own wire time first
    ASSERT_TRUE(manager.SendCommand("GTBN"));
    std::string reply = "untouched";
    // The worker writes its thread id here and the test spins on it, so it has to be atomic; 0
    // means not started yet.
    std::atomic<pid_t> reader{0};
    ManagerWorker worker(manager, [&] {
        reader = gettid();
        return manager.ReceiveReply(reply);
    });
    worker.Resume();
    // Nothing of the reply is there yet, so the reader is inside the wait for its first byte.
    while (reader == 0)
        std::this_thread::yield();
    // Makes sure that the stop request meets a read that is already waiting, unlike the test
    // before, where it comes ahead of the read.
    ASSERT_TRUE(WaitUntilSleepingInPoll(reader, 5000));
    worker.Terminate();
    worker.WaitFor();
    EXPECT_FALSE(worker.Result());
    // The byte that had arrived by then is dropped along with the read, so the caller's string
    // stays as it was.
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(log.lines, std::vector<std::string>{"GTBN"});

    // The wait for that byte was not cut short, and no byte after it was read.
    manager.SetWorker(nullptr);
    // With pacing off the rest of the line no longer has to trickle in at 33 ms a byte.
    Sim().SetPacing(0);
    std::string rest;
    ASSERT_TRUE(manager.ReceiveReply(rest));
    // The worker's read took exactly one byte, the '1', before it saw the stop. The rest therefore
    // starts with "0 " and the sevens.
    EXPECT_EQ(rest, full.substr(1));
}
