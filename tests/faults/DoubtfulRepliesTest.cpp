// Replies that may belong to other commands, met through the main window at the wire's pace:
// what the boxes say, and in which state the window stays.
#include "FaultWindow.h"

using platform::AnswerOk;
using platform::BoxIconError;
using platform::BoxOk;

// A line right behind the login's answer cannot be told from the answer itself: the connect
// fails as a refused login does, and the link is closed.
TEST_F(FaultWindowTest, LoginWhoseAnswerIsInDoubtClosesTheLink) {
    Sim().SetPacing(9600);
    Sim().SetFault("PASS", sim::Fault::ExtraLine);
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, failureText);
        EXPECT_EQ(box.title, workerTitle);
    });
    ExpectErrorBox("Nie udało się zalogować do urządzenia.");
    Form().MMMainConnect->trigger();
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_FALSE(Manager().IsConnected());
    EXPECT_TRUE(Form().MMMainConnect->isEnabled());
    EXPECT_FALSE(Form().MMMainDisconnect->isEnabled());
    EXPECT_EQ(Sent().at(0), "PASS pilo\r\n");
    EXPECT_LE(Sent().size(), 2u) << "nothing but the first query follows the login";
}

namespace {
struct WriteDoubt {
    const char* name;
    const char* command;
    std::string reply; // the device's answer, a second line right behind the first
    std::string text;  // what the box says under the failure
    // Whether the next command went out before the second line was seen decides whether the
    // password is named too, so only the beginning is fixed.
    bool whole = true;
};

class WriteDoubts : public FaultWindowTest, public ::testing::WithParamInterface<WriteDoubt> {};
} // namespace

// The box says that the settings are unknown, and names the two that the question before a
// disconnect does not look at.
TEST_P(WriteDoubts, SayWhatIsUnknown) {
    const WriteDoubt& doubt = GetParam();
    Sim().SetPacing(9600);
    ConnectAndRead();
    Sim().SetReply(doubt.command, doubt.reply);
    boxes.Expect(AnswerOk, [&](const RecordedBox& box) {
        const std::string expected = std::string(failureText) +
                                     "\nUstawienia urządzenia są nieznane. Odczytaj je ponownie." +
                                     doubt.text;
        if (doubt.whole)
            EXPECT_EQ(box.text, expected);
        else
            EXPECT_EQ(box.text.rfind(expected, 0), 0u) << box.text;
        EXPECT_EQ(box.title, workerTitle);
        EXPECT_EQ(box.flags, BoxOk | BoxIconError);
    });
    Form().BBSave->click();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(Form().MMMainDisconnect->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteDoubts,
    ::testing::Values(WriteDoubt{"Password", "SPAS", "10 \r\n40 \r\n",
                                 "\nNie wiadomo, czy urządzenie przyjęło hasło."},
                      WriteDoubt{"Transmission", "STPM", "10 \r\n40 \r\n",
                                 "\nNie wiadomo, czy urządzenie przyjęło parametry transmisji",
                                 false},
                      WriteDoubt{"Flags", "SANM", "10 \r\n40 \r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });
