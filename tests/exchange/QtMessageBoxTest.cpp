// The message box on QMessageBox: icon, buttons, answers, texts, and the QString way in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "MessageBoxRecorder.h"
#include "platform/Cp1250.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtMessageBox.h"

using namespace platform;

namespace {
// Installs the Qt box for one test and puts the previous handler back.
class QtBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetBoxHandler returns the handler it replaces, so setting an empty one first is how the
        // old one is obtained for TearDown(). The Qt box is installed after that, or it would be
        // saved in its place.
        previous = SetBoxHandler({});
        InstallQtMessageBox();
    }
    void TearDown() override { SetBoxHandler(previous); }

    // Shows a box; while it is open, `inspect` gets it and must close it.
    int ShowAndInspect(const std::string& text, const std::string& title, unsigned flags,
                       std::function<void(QMessageBox&)> inspect) {
        // Stays false if the box returned without the callback reaching it, in which case the
        // checks in inspect never ran.
        bool inspected = false;
        // ShowBox() blocks until the box is closed, so the inspection is queued first and runs
        // inside the box's own event loop. The captured references are still valid then, as this
        // function has not returned.
        QTimer::singleShot(0, [&] {
            // The cast gives null both when nothing modal is open and when the modal widget is of
            // another kind.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                ADD_FAILURE() << "no message box is open";
                return;
            }
            inspected = true;
            inspect(*box);
        });
        const int answer = ShowBox(text, title, flags);
        EXPECT_TRUE(inspected);
        return answer;
    }

    BoxHandler previous;
};
} // namespace

TEST_F(QtBoxTest, FlagsChooseIconButtonsAndAnswer) {
    struct Case {
        unsigned flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    // The third case names no buttons and still expects a single OK. The question appears twice,
    // once for each answer it can give.
    const std::vector<Case> cases = {
        {BoxIconError | BoxOk, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, AnswerOk},
        {BoxIconWarning | BoxOk, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, AnswerOk},
        {BoxIconInformation, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, AnswerOk},
        {BoxIconQuestion | BoxYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, AnswerYes},
        {BoxIconQuestion | BoxYesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, AnswerNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const int answer = ShowAndInspect("t", "x", c.flags, [&](QMessageBox& box) {
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.standardButtons(), c.buttons);
            // Pressing the button also closes the box, without which ShowBox() would not return.
            box.button(c.press)->click();
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(QtBoxTest, ClosingAQuestionAnswersNo) {
    // reject() stands for closing the box without choosing, which must count as a refusal and not
    // as consent.
    const int answer = ShowAndInspect("t", "x", BoxIconQuestion | BoxYesNo,
                                      [](QMessageBox& box) { box.reject(); });
    EXPECT_EQ(answer, AnswerNo);
}

TEST_F(QtBoxTest, ShowsTitleAndTextAsPlainTextFromWindows1250) {
    // ShowBox() takes Windows-1250 while this source is UTF-8, hence the conversion. The tags and
    // the double space are there on purpose: read as rich text, the tags would vanish and the
    // spaces would merge.
    const std::string text = Utf8ToCp1250("Urządzenie odpowiedziało:\n\t<b>10</b>  ż\n");
    const std::string title = Utf8ToCp1250("Błąd danych");
    ShowAndInspect(text, title, BoxIconWarning, [](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Błąd danych"));
        EXPECT_EQ(box.text(), QStringLiteral("Urządzenie odpowiedziało:\n\t<b>10</b>  ż\n"));
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        box.button(QMessageBox::Ok)->click();
    });
}

TEST_F(QtBoxTest, IsModalOverTheActiveWindowOrTheWholeApplication) {
    // No window is active yet, so the box has no parent and must block the whole application by
    // itself.
    ShowAndInspect("t", "x", BoxOk, [](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
        box.button(QMessageBox::Ok)->click();
    });

    QWidget window;
    window.show();
    // show() alone does not promise activation, so it is requested and then asserted; without it
    // the parent check below would mean nothing.
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::activeWindow(), &window);
    ShowAndInspect("t", "x", BoxOk, [&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &window);
        EXPECT_TRUE(box.isModal());
        box.button(QMessageBox::Ok)->click();
    });
}

TEST(ShowMessage, GoesThroughTheSeamInWindows1250) {
    MessageBoxRecorder recorder;
    // Yes is an answer that only a question can give, so getting it back shows that the recorder's
    // answer passes through unchanged.
    recorder.Expect(AnswerYes);
    const int answer =
        ShowMessage(QStringLiteral("Czy zapisać zmiany?\n\tżółw"),
                    QStringLiteral("Nuvar - Konfigurator"), BoxIconQuestion | BoxYesNo);
    EXPECT_EQ(answer, AnswerYes);
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    // The recorder keeps UTF-8, so the Polish letters, the line break and the tab must all have
    // survived the way through Windows-1250.
    EXPECT_EQ(recorder.Boxes()[0].text, "Czy zapisać zmiany?\n\tżółw");
    EXPECT_EQ(recorder.Boxes()[0].title, "Nuvar - Konfigurator");
    EXPECT_EQ(recorder.Boxes()[0].flags, unsigned(BoxIconQuestion | BoxYesNo));
}
