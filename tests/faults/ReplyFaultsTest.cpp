// Replies spoilt on the way, met through the main window: garbage inside replies, NUL bytes
// between their bytes, and a reply that never ends.
#include "FaultWindow.h"
#include "WireLines.h"
#include "device/ConfChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define FAULTS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULTS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(FAULTS_ADDRESS_SANITIZER) || defined(__SANITIZE_THREAD__)
#define FAULTS_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FAULTS_SANITIZER_HEAP 1
#endif
#endif
#ifdef FAULTS_SANITIZER_HEAP
// Every sanitizer runtime has it; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxIconWarning;
using platform::BoxOk;

namespace {
const std::string readNote = "Na pobranie  urządzenie odpowiedziało:\n\t";

// Bytes the program holds on its heap now; a sanitizer's allocator keeps freed blocks aside, so
// it is asked for what is still allocated. On Windows the C library's heap is walked.
std::size_t HeapInUse() {
#ifdef FAULTS_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the log page shows for a run of exchanges: each command, its reply, and the empty line
// that the reply's CR LF leaves.
QString LogOf(const std::vector<std::string>& commands, const std::vector<std::string>& replies) {
    QStringList blocks;
    for (std::size_t i = 0; i < commands.size(); ++i)
        blocks << QString::fromStdString(commands[i])
               << QString::fromStdString(replies[i].substr(0, replies[i].size() - 2)) << "";
    return blocks.join('\n');
}
} // namespace

// Two replies in a row that do not fit their commands mean that the replies no longer belong to
// them: the read is tried once more, and then nothing of it is kept or shown.
TEST_F(FaultWindowTest, GarbageInEveryReplyFailsTheReadTwiceAndKeepsNothingOfIt) {
    Sim().SetFault("*", sim::Fault::Garbage, false);
    const CDeviceConf before = Manager().DeviceConf();
    boxes.Expect(AnswerOk);
    Form().MMMainConnect->trigger();
    ASSERT_TRUE(Manager().IsConnected()) << "a login reply with garbage after its status passes";

    EXPECT_EQ(Sent(), CommandLines({"PASS pilo", "GANM", "GBND 0", "GANM", "GBND 0"}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Wystąpił błąd podczas wysyłania danych.\n"
                                     "Odpowiedzi urządzenia przestały pasować do poleceń.");
    EXPECT_EQ(boxes.Boxes()[0].title, workerTitle);
    EXPECT_EQ(boxes.Boxes()[0].flags, BoxOk | BoxIconError);
    EXPECT_FALSE(IsModified(before, Manager().DeviceConf()));
    EXPECT_FALSE(Manager().IsModified());
    EXPECT_TRUE(Log().Memo1->toPlainText().contains("\nPonowny odczyt\nGANM\n"));
    EXPECT_EQ(Form().ETimeHole->text(), "0");
}

TEST_F(FaultWindowTest, NulBytesBetweenEveryReplyByteAreDroppedAndTheSessionIsWhole) {
    Sim().SetFault("*", sim::Fault::NulBytes, false);
    Form().MMMainConnect->trigger();
    ASSERT_TRUE(Manager().IsConnected());
    const std::string sent = Sim().SentBytes();
    ASSERT_NE(sent.find('\0'), std::string::npos);

    std::string clean = sent;
    std::erase(clean, '\0');
    std::vector<std::string> commands = {"PASS *****"};
    commands.insert(commands.end(), readCommands.begin(), readCommands.end());
    const std::vector<std::string> replies = ReplyLines(clean);
    ASSERT_EQ(replies.size(), commands.size());
    EXPECT_EQ(replies[11], "10 1 0 9600\r\n");
    EXPECT_EQ(Log().Memo1->toPlainText(), LogOf(commands, replies));
    EXPECT_FALSE(Log().Memo1->toPlainText().contains(QChar(0)));

    EXPECT_EQ(Captions(), (std::vector<std::string>{"48600100200", std::string(11, ' '),
                                                    std::string(11, ' ')}));
    EXPECT_EQ(Region().EDegreeN->text(), "54");
    EXPECT_EQ(Region().EDegreeE->text(), "24");
    EXPECT_EQ(Form().ETimeHole->text(), "300");
    EXPECT_EQ(Manager().EditConf().baudRate, 9600);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FaultWindowTest, EndlessMebibyteReplyIsStoppedByCancelAndItsMemoryReleased) {
    constexpr int timeout = 1000;
    SetReadTimeout(timeout);
    ConnectAndRead();
    // Far apart, so the line falls quiet before the next command.
    Sim().SetStreamInterval(100);
    const std::string reply(std::size_t{1} << 20, 'x');
    Sim().SetStreamLead(reply);

    struct Episode {
        std::size_t heapBefore, heapDuring, heapAfter;
        bool failureShown = false;
    };
    // The first round sizes the simulator's own buffers, so the second one measures the program;
    // its records of what crossed the line are freed before each weighing.
    auto run = [&] {
        Episode episode{};
        Sim().ClearReceived();
        Sim().SetFault("GANM", sim::Fault::Stream);
        episode.heapBefore = HeapInUse();
        WhenProgressDialogOpen([&] { return Sim().SentBytes().size() >= reply.size() + 2; },
                               [&](TFContact& dialog) {
                                   episode.heapDuring = HeapInUse();
                                   CancelOf(dialog)->click();
                               });
        boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
            EXPECT_EQ(box.text, failureText);
            EXPECT_EQ(box.flags, BoxOk | BoxIconError);
            episode.failureShown = true;
        });
        Form().MMMainRead->trigger();
        Sim().ClearReceived(); // the simulator's record of the mebibyte is not the program's
        episode.heapAfter = HeapInUse();
        return episode;
    };
    run();
    const Episode episode = run();

    EXPECT_TRUE(episode.failureShown);
    EXPECT_GE(episode.heapDuring, episode.heapBefore + reply.size() * 3 / 4)
        << "the reply was not being gathered when Cancel was pressed";
    EXPECT_LT(episode.heapAfter, episode.heapBefore + reply.size() / 8)
        << "the gathered reply was kept";
    // A stopped read logs nothing of what it had gathered.
    EXPECT_EQ(LastLogLine(), "GANM");
    EXPECT_LT(Log().Memo1->toPlainText().size(), 4096);
    EXPECT_TRUE(Form().BBLoad->isEnabled());
}

// The device stops in the middle of a mebibyte with no space in it: the read gives up after one
// read timeout, and the log page shows the start of the partial reply and its length.
TEST_F(FaultWindowTest, MebibyteReplyThatStopsIsLoggedCutToItsStartAndLength) {
    ConnectAndRead();
    const std::string reply(std::size_t{1} << 20, 'x');
    Sim().SetReply("GANM", reply);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) { EXPECT_EQ(box.text, failureText); });
    Form().MMMainRead->trigger();
    EXPECT_EQ(LastLogLine(),
              QString(16384, QLatin1Char('x')) + QString::fromUtf8(" … (1048576 bajtów)"));
}

// A whole mebibyte line is refused; the warning box quotes only its start.
TEST_F(FaultWindowTest, MebibyteRefusalIsQuotedCutInTheBox) {
    ConnectAndRead();
    const std::string reply = "40 " + std::string(std::size_t{1} << 20, 'y') + "\r\n";
    Sim().SetReply("GTBN", reply);
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Log:\n\n" + readNote + reply.substr(0, 200) + "…\n");
        EXPECT_EQ(box.flags, BoxOk | BoxIconWarning);
    });
    Form().MMMainRead->trigger();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The progress dialog comes up again for the next task as it was first shown: a read cancelled
// while its device was silent leaves neither its caption nor its disabled Cancel behind.
TEST_F(FaultWindowTest, TaskAfterACancelledOneShowsItsDialogAnew) {
    SetReadTimeout(300);
    ConnectAndRead();
    Sim().SetFault("GBND 1", sim::Fault::Silent);
    WhenProgressDialogOpen(
        [&] { return Sim().ReceivedBytes().find("GBND 1") != std::string::npos; },
        [](TFContact& dialog) { CancelOf(dialog)->click(); });
    boxes.Expect(AnswerOk);
    Form().MMMainRead->trigger();
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the cancelled read says it failed";

    QString caption;
    bool cancelEnabled = false;
    WhenProgressDialogOpen([] { return true; },
                           [&](TFContact& dialog) {
                               caption =
                                   dialog.findChild<QLabel*>(QStringLiteral("LTitle"))->text();
                               cancelEnabled = CancelOf(dialog)->isEnabled();
                           });
    Sim().ClearReceived();
    Form().MMMainRead->trigger();
    EXPECT_EQ(caption, QStringLiteral("Trwa wymiana danych..."));
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(Sim().ReceivedLines().size(), 11u) << "the second read is whole";
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}
