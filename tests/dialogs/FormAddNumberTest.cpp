// The authorised number dialog: what may be typed, the two rules in their order, and the reset at
// every show of the one reused instance.
#include "ui/FormAddNumber.h"
#include "DialogTestSupport.h"
#include "MessageBoxRecorder.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Both texts are compared whole with the recorded box, and each refused case below points at one
// of them, so a change of wording in the dialog must be made here too.
const std::string PrefixMessage =
    "Musisz podać numer kierunkowy do Polski (48) na początku numeru telefonu.";
const std::string LengthMessage = "Długość numeru musi wynosić 11 cyfr.";

// Each character as a key press carrying it, as a keyboard layout delivers it.
void TypeCharacters(QWidget& widget, const QString& text) {
    for (QChar c : text) {
        // For ASCII characters Qt's key code equals the upper-case character, so 'a' gives 0x41
        // (Key_A) and '6' gives 0x36 (Key_6). A letter such as 'ą' has no code here and reaches
        // the widget through the event's text alone.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers before it returns, so the events may live on the stack and the edit's
        // text can be checked right after the call.
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }
}

// The tests reach the dialog through the global FAddNumber, which SetUp points at an instance the
// fixture owns.
class AddNumberDialog : public ::testing::Test {
protected:
    void SetUp() override {
        owned = std::make_unique<TFAddNumber>(nullptr);
        FAddNumber = owned.get();
    }
    // Runs before the fixture's members are destroyed, so the global is null by the time the
    // dialog it pointed to goes.
    void TearDown() override { FAddNumber = nullptr; }

    QLineEdit& Edit() { return Find<QLineEdit>(*FAddNumber, "ENumber"); }
    QPushButton& Ok() { return Find<QPushButton>(*FAddNumber, "BitBtn1"); }

    std::unique_ptr<TFAddNumber> owned;
};

} // namespace

TEST_F(AddNumberDialog, PrefixIsCheckedBeforeLength) {
    struct Case {
        const char* text;
        const std::string* message; // nullptr: accepted
    };
    // "84600100200" has eleven digits, so only its prefix is wrong, while "4960010020" breaks both
    // rules and must get the prefix message. "0048600100" contains 48, but not at the start.
    // "4860010020" has the prefix and one digit too few.
    const Case cases[] = {
        {"", &PrefixMessage},           {"4", &PrefixMessage},  {"84600100200", &PrefixMessage},
        {"4960010020", &PrefixMessage}, // wrong length as well
        {"0048600100", &PrefixMessage}, {"48", &LengthMessage}, {"4860010020", &LengthMessage},
        {"48600100200", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageBoxRecorder boxes;
        if (c.message)
            boxes.Expect();
        FAddNumber->show();
        Edit().setText(QString::fromLatin1(c.text));
        Ok().click();
        if (c.message) {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, *c.message);
            EXPECT_EQ(boxes.Boxes()[0].title, "Błędny numer");
            EXPECT_EQ(boxes.Boxes()[0].flags, platform::BoxOk | platform::BoxIconError);
            EXPECT_TRUE(FAddNumber->isVisible());
            EXPECT_EQ(Edit().text(), QString::fromLatin1(c.text));
            // A refused dialog is still open; closing it here makes the next case begin with a
            // real show.
            FAddNumber->reject();
        } else {
            EXPECT_FALSE(FAddNumber->isVisible());
            EXPECT_EQ(FAddNumber->result(), ModalDialog::mrOk);
            EXPECT_EQ(FAddNumber->Number(), QString::fromLatin1(c.text));
        }
    }
}

TEST_F(AddNumberDialog, OnlyDigitsCanBeTypedAndAtMostEleven) {
    FAddNumber->show();
    QLineEdit& edit = Edit();
    // The dialog opens with 48 selected. End drops the selection and puts the cursor behind it, so
    // the digits typed next, 6 0 0 1 9, are appended and give 4860019.
    QTest::keyClick(&edit, Qt::Key_End);
    TypeCharacters(edit, QStringLiteral("6a0 +0ą1é-9"));
    EXPECT_EQ(edit.text(), QStringLiteral("4860019"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("486001"));
    // Six digits are in already, so only the first five of these nine fit: 486001 and 00200.
    QTest::keyClicks(&edit, QStringLiteral("002003004"));
    EXPECT_EQ(edit.text(), QStringLiteral("48600100200"));
    FAddNumber->reject();
}

TEST_F(AddNumberDialog, PastedTextGetsInOnlyWhenAllDigits) {
    FAddNumber->show();
    QLineEdit& edit = Edit();
    // Without this the paste would replace the selected 48 instead of following it.
    edit.end(false);
    QApplication::clipboard()->setText(QStringLiteral("60a100200"));
    edit.paste();
    // One letter refuses the whole paste; the digits around it are not picked out.
    EXPECT_EQ(edit.text(), QStringLiteral("48"));
    QApplication::clipboard()->setText(QStringLiteral("+48600"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("48"));
    QApplication::clipboard()->setText(QStringLiteral("600100200"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("48600100200"));
    FAddNumber->reject();
}

TEST_F(AddNumberDialog, EveryShowStartsWith48SelectedInFocus) {
    MessageBoxRecorder boxes;
    // Of the three entries "123" and "" are refused with a box and the first is accepted without
    // one, so the number of boxes is left open.
    boxes.AllowAny();
    const char* previous[] = {"48600100200", "123", ""};
    for (const char* typed : previous) {
        SCOPED_TRACE(typed);
        FAddNumber->show();
        EXPECT_EQ(Edit().text(), QStringLiteral("48"));
        EXPECT_EQ(Edit().selectedText(), QStringLiteral("48"));
        EXPECT_EQ(FAddNumber->focusWidget(), &Edit());
        Edit().setText(QString::fromLatin1(typed));
        Ok().click();
        FAddNumber->close();
    }
}

TEST_F(AddNumberDialog, TypingReplacesThe48AndEnterAccepts) {
    // exec() blocks until the dialog closes, so the typing is queued first and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, FAddNumber, [this] {
        // Eleven digits fit only if the first one replaces the selected 48. Were the 48 kept, the
        // field would end as 48485006007.
        QTest::keyClicks(&Edit(), QStringLiteral("48500600700"));
        QTest::keyClick(&Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(FAddNumber->exec(), ModalDialog::mrOk);
    EXPECT_EQ(FAddNumber->Number(), QStringLiteral("48500600700"));
}
