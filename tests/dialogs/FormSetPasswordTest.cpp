// The password change dialog: its checks in their order, what reaches editConf, and the refusal
// when editConf holds a setting that the configuration check refuses.
#include "ui/FormSetPassword.h"
#include "DialogTestSupport.h"
#include "MessageBoxRecorder.h"
#include "device/Cmanager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Types into the real password dialog, presses its OK button and compares the recorded message
// box, the dialog's state and the password left in editConf. The fixture holds the manager and the
// box recorder, and Confirm does the typing and the click. A test that expects a box announces it
// with boxes.Expect before calling Confirm. The first test walks a table of entries through one
// manager. The others cover a record that fails the configuration check, the state of the entries
// at each opening, and key events with Alt and AltGr.
const std::string Title = "Zmiana hasła";
const std::string TooLong = "Hasło może mieć maksymalnie 15 znaków.";
const std::string Mismatch = "Podane nowe hasła nie sa identyczne.";
const std::string WrongOld = "Podane stare hasło nie równa się obecnemu.";
const std::string Unsupported = "Hasło zawiera znak, którego urządzenie nie obsługuje.";
const std::string Changed = "Hasło zmieniono pomyślnie.\nMusisz zapisać zmiany do urządzenia.";

// GoogleTest builds a new fixture for each test, so an editConf changed by one test does not reach
// the next. Inside one test the manager and the recorder are shared, and a loop has to reset them
// itself.
class PasswordDialog : public ::testing::Test {
protected:
    QLineEdit& Edit(TFSetPassword& dialog, const char* name) {
        return Find<QLineEdit>(dialog, name);
    }

    // Shows a fresh dialog, types the three entries and presses OK.
    void Confirm(TFSetPassword& dialog, const QString& old, const QString& new1,
                 const QString& new2) {
        // Showing comes first because every show empties the three entries, as the opening test
        // below checks; text set earlier would be lost.
        dialog.show();
        Edit(dialog, "EOld").setText(old);
        Edit(dialog, "ENew1").setText(new1);
        Edit(dialog, "ENew2").setText(new2);
        // click() returns after the handler has run, so callers can look at the recorded box and
        // the dialog straight away.
        Find<QPushButton>(dialog, "BitBtn2").click();
    }

    CManager manager;
    MessageBoxRecorder boxes;
};

} // namespace

// Where it can, a row breaks several rules at once, and its message shows which check came first:
// length, then equality of the new entries, then the old password. With "zle", sixteen letters and
// "x" all three fail, and TooLong is expected.
TEST_F(PasswordDialog, ChecksRunInOrderAndOnlyAnAcceptedChangeReachesEditConf) {
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const QString fifteen = QStringLiteral("abcdefghijklmno");
    const QString polish15 = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓ");
    // One Windows-1250 byte for each letter of polish15, in the same order. The 15 letters take 30
    // bytes in UTF-8, so the row that accepts them proves that the limit of 15 counts characters
    // and not UTF-8 bytes.
    const std::string polish15Bytes =
        "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3";
    struct Case {
        std::string current; // editConf's password before, as Windows-1250 bytes
        QString old, new1, new2;
        // Points at one of the constants above; the loop recognises an accepted change by
        // comparing this address with that of Changed.
        const std::string* message;
        std::string after;
    };
    // The "stare?" row guards against a lossy conversion: if ñ were turned into a question mark,
    // "stareñ" would wrongly match the stored password. The last two rows show that an empty
    // password is valid both as the new one and as the current one.
    const Case cases[] = {
        {"stare", "zle", sixteen, "x", &TooLong, "stare"},
        {"stare", "zle", "x", sixteen, &TooLong, "stare"},
        {"stare", "stare", sixteen, sixteen, &TooLong, "stare"},
        {"stare", "stare", polish15 + "a", polish15 + "a", &TooLong, "stare"},
        {"stare", "zle", "abc", "abd", &Mismatch, "stare"},
        {"stare", "zle", "abc", "ABC", &Mismatch, "stare"},
        {"stare", "zle", "abc", "abc", &WrongOld, "stare"},
        {"stare", "Stare", "abc", "abc", &WrongOld, "stare"},
        {"stare?", QStringLiteral("stareñ"), "abc", "abc", &WrongOld, "stare?"},
        {"stare", "stare", QStringLiteral("mañana"), QStringLiteral("mañana"), &Unsupported,
         "stare"},
        {"stare", "stare", fifteen, fifteen, &Changed, "abcdefghijklmno"},
        {"stare", "stare", polish15, polish15, &Changed, polish15Bytes},
        {polish15Bytes, polish15, "", "", &Changed, ""},
        {"", "", "stare", "stare", &Changed, "stare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old.toStdString() + " / " + c.new1.toStdString() + " / " +
                     c.new2.toStdString());
        // Each row starts from a record that passes the check, so an accepted change in one row
        // cannot affect the next and only the password decides the outcome.
        CDeviceConf start = ValidConf();
        start.password = c.current;
        ASSERT_TRUE(manager.SetConf(start));
        boxes.Clear();
        boxes.Expect();
        TFSetPassword dialog(nullptr, &manager);
        Confirm(dialog, c.old, c.new1, c.new2);
        // An assertion that stops the test, because the lines below index the first box.
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, *c.message);
        EXPECT_EQ(boxes.Boxes()[0].title, Title);
        const bool accepted = c.message == &Changed;
        EXPECT_EQ(boxes.Boxes()[0].flags, platform::BoxOk | (accepted ? platform::BoxIconInformation
                                                                      : platform::BoxIconError));
        EXPECT_EQ(dialog.isVisible(), !accepted);
        if (accepted) {
            // The result is read only after acceptance; a refused dialog is still open and has no
            // outcome yet.
            EXPECT_EQ(dialog.result(), ModalDialog::mrOk);
        }
        EXPECT_EQ(manager.EditConf().password, c.after);
        // Closes the dialog that a refusal left open before the next row makes its own.
        dialog.reject();
    }
}

// The entries themselves are in order: the old one matches the empty password and the new ones
// agree. The refusal therefore comes from the rest of the record, and unlike a refused entry it
// closes the dialog with mrOk while the password stays empty.
TEST_F(PasswordDialog, RecordThatFailsTheCheckGivesTheFailureAndCloses) {
    // A fresh editConf has stop bits 0 and corners without letters.
    ASSERT_EQ(manager.EditConf().password, "");
    boxes.Expect();
    TFSetPassword dialog(nullptr, &manager);
    Confirm(dialog, "", "nowe", "nowe");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Nie udało się ustawić nowego hasła.\nNieznany błąd.\nParametry transmisji "
              "urządzenia są jeszcze nieznane: najpierw odczytaj ustawienia z urządzenia.");
    EXPECT_EQ(boxes.Boxes()[0].title, Title);
    EXPECT_EQ(boxes.Boxes()[0].flags, platform::BoxOk | platform::BoxIconError);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ModalDialog::mrOk);
    EXPECT_EQ(manager.EditConf().password, "");
}

// The same dialog object is shown twice. Text typed in the first round would still be there in the
// second if showing did not clear it.
TEST_F(PasswordDialog, EveryOpeningStartsWithThreeEmptyHiddenEntries) {
    TFSetPassword dialog(nullptr, &manager);
    for (int show = 0; show < 2; ++show) {
        dialog.show();
        for (const char* name : {"EOld", "ENew1", "ENew2"}) {
            EXPECT_EQ(Edit(dialog, name).text(), QString()) << name << " show " << show;
            EXPECT_EQ(Edit(dialog, name).echoMode(), QLineEdit::Password) << name;
            Edit(dialog, name).setText(QStringLiteral("wpisane"));
        }
        dialog.reject();
    }
}

// Alt with a letter is a command key and types nothing; the letters of a layout's AltGr level
// (X11 reports AltGr as the group switch, Windows as Ctrl+Alt) are typed as any other.
TEST_F(PasswordDialog, AltLettersTypeNothingWhileAltGrLettersArrive) {
    struct Key {
        const char* how;
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    };
    // The field is not cleared between rows, so each expected text is the whole content so far:
    // "ł", then "łę", then "łęa".
    const std::vector<Key> keys = {
        {"Alt+L", Qt::Key_L, "l", Qt::AltModifier, ""},
        {"Alt+Shift+X", Qt::Key_X, "X", Qt::AltModifier | Qt::ShiftModifier, ""},
        {"Alt+7", Qt::Key_7, "7", Qt::AltModifier, ""},
        {"AltGr+L on X11", Qt::Key(0x141), "ł", Qt::GroupSwitchModifier, "ł"},
        {"AltGr+E on Windows", Qt::Key(0x118), "ę", Qt::ControlModifier | Qt::AltModifier, "łę"},
        {"a", Qt::Key_A, "a", Qt::NoModifier, "łęa"},
    };
    TFSetPassword dialog(nullptr, &manager);
    dialog.show();
    dialog.activateWindow();
    // The window system activates a window asynchronously, and setFocus gives the field the
    // keyboard focus only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit& field = Edit(dialog, "ENew1");
    field.setFocus();
    for (const Key& k : keys) {
        // The event carries its text explicitly, so the Alt rows do offer a printable character,
        // and the field itself has to turn it down.
        QTest::sendKeyEvent(QTest::Click, &field, k.key, QString::fromUtf8(k.text), k.modifiers);
        EXPECT_EQ(field.text(), QString::fromUtf8(k.after)) << k.how;
    }
    dialog.reject();
}
