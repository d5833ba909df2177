// What every one of the four dialogs shares: its window, its buttons, names for assistive tools,
// a layout that never clips a caption, and closing without OK changes nothing.
#include "ComboField.h"
#include "DialogTestSupport.h"
#include "FocusChain.h"
#include "MessageBoxRecorder.h"
#include "PortFolder.h"
#include "device/Cmanager.h"
#include "ui/FormAddNumber.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

// One row describes one dialog, and every TEST_P below runs for each row. A new dialog that is
// added to the table has to meet all of these conventions.
struct DialogCase {
    const char* name;
    // Makes a new dialog for each call, so no test sees the state another one left. The owner may
    // be nullptr.
    std::function<std::unique_ptr<ModalDialog>(QWidget* owner, CManager& manager)> make;
    QString title;
    // The smallest size allowed. The dialog may be larger where its captions need more room.
    QSize design;
    const char* ok;
    const char* cancel;                                  // nullptr: the dialog has none
    std::vector<std::pair<const char*, QString>> inputs; // control, its accessible name
    std::vector<std::string> tabOrder;                   // top to bottom, then left to right
    // Enter in the first input presses OK; with the set-up's values the handler shows this many
    // boxes and closes the dialog or keeps it open.
    size_t boxesOnEnter;
    bool closesOnEnter;
};

// The button names have to come from the table, because they do not tell the role: BitBtn1 is the
// OK button when adding a number but the cancel button when changing the password.
const std::vector<DialogCase>& Cases() {
    static const std::vector<DialogCase> cases = {
        {"AddNumber",
         [](QWidget* owner, CManager&) { return std::make_unique<TFAddNumber>(owner); },
         QStringLiteral("Dodawanie numeru"),
         QSize(242, 82),
         "BitBtn1",
         nullptr,
         {{"ENumber", QStringLiteral("Podaj 11-cyfrowy numer telefonu komórkowego")}},
         {"ENumber", "BitBtn1"},
         1, // "48" alone is too short
         false},
        {"Properties",
         [](QWidget* owner, CManager& m) { return std::make_unique<TFProperties>(owner, &m); },
         QStringLiteral("Ustawienia połączenia"),
         QSize(266, 209),
         "BBOK",
         "BBCancel",
         {{"CBPort", QStringLiteral("Port komunikacyjny")},
          {"CBParity", QStringLiteral("Kontrola parzystości")},
          {"CBStopBits", QStringLiteral("Bity stopu")},
          {"CBBaudRate", QStringLiteral("Prędkość transmisji")},
          {"EPassword", QStringLiteral("Hasło")}},
         {"CBPort", "CBParity", "CBStopBits", "CBBaudRate", "EPassword", "BBCancel", "BBOK"},
         0,
         true},
        {"SetPassword",
         [](QWidget* owner, CManager& m) { return std::make_unique<TFSetPassword>(owner, &m); },
         QStringLiteral("Zmiana hasła"),
         QSize(247, 123),
         "BitBtn2",
         "BitBtn1",
         {{"EOld", QStringLiteral("Obecne hasło")},
          {"ENew1", QStringLiteral("Nowe hasło")},
          {"ENew2", QStringLiteral("Powtórz nowe hasło")}},
         {"EOld", "ENew1", "ENew2", "BitBtn1", "BitBtn2"},
         1, // an empty current password is not the record's
         false},
        {"Transmission",
         [](QWidget* owner, CManager& m) {
             return std::make_unique<TFDeviceSetTransmissionParams>(owner, &m);
         },
         QStringLiteral("Zmiana ustawień urządzenia"),
         QSize(236, 159),
         "BBOK",
         "BBCancel",
         {{"CBParity", QStringLiteral("Kontrola parzystości")},
          {"CBStopBits", QStringLiteral("Bity stopu")},
          {"CBBaudRate", QStringLiteral("Prędkość transmisji")}},
         {"CBParity", "CBStopBits", "CBBaudRate", "BBCancel", "BBOK"},
         1, // the values were taken
         true},
    };
    return cases;
}

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// DialogCase. Without it a failure would print the row as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the connection options with the edit record's transmission values and password into one
// text that can be compared before and after. The '|' keeps neighbouring values apart. Other
// fields of the record are not covered, so a dialog that edits one of them needs it added here.
std::string Snapshot(const CManager& manager) {
    const CConnOptions& o = manager.Options();
    const CDeviceConf& c = manager.EditConf();
    return o.port + "|" + std::to_string(o.parity) + "|" + std::to_string(o.stopBits) + "|" +
           std::to_string(o.baudRate) + "|" + std::to_string(o.timeout) + "|" + o.password + "|" +
           std::to_string(c.parity) + "|" + std::to_string(c.stopBits) + "|" +
           std::to_string(c.baudRate) + "|" + c.password;
}

// Changes every input of the dialog to something else than it showed.
void Scribble(QWidget& dialog) {
    // Moves each list to its next item and wraps at the end, so the last item goes to the first.
    // Empty lists are skipped, because the remainder by a count of 0 is undefined.
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
        if (list->count() > 0)
            list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("486001"));
}

class DialogConventions : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        ports.Link("COM1");
        ports.Link("COM2");
        // Port, parity and rate all differ from the start values of CConnOptions, so a dialog that
        // put the defaults back would change the snapshot.
        CConnOptions options;
        options.port = "COM2";
        options.parity = 1;
        options.baudRate = 19200;
        options.password = "tajne";
        // A fatal failure in SetUp keeps the test body from running, so no dialog is judged
        // against a manager that refused its values.
        ASSERT_TRUE(manager.SetOptions(options));
        ASSERT_TRUE(manager.SetConf(ValidConf()));
    }

    PortFolder ports;
    CManager manager;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_P(DialogConventions, WindowIsFixedSingleBorderedWithCloseBoxOnly) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), c.title);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_GE(dialog->width(), c.design.width());
    EXPECT_GE(dialog->height(), c.design.height());
    const Qt::WindowFlags flags = dialog->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    dialog->reject();
}

TEST_P(DialogConventions, OkIsDefaultAndCancelIsAnuluj) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    auto& ok = Find<QPushButton>(*dialog, c.ok);
    EXPECT_TRUE(ok.isDefault());
    EXPECT_EQ(ok.text(), QStringLiteral("OK"));
    // The pictures are looked up for the first show, not when the dialog is made.
    EXPECT_TRUE(ok.icon().isNull());
    dialog->show();
    EXPECT_FALSE(ok.icon().isNull());
    if (c.cancel) {
        auto& cancel = Find<QPushButton>(*dialog, c.cancel);
        EXPECT_FALSE(cancel.isDefault());
        EXPECT_EQ(cancel.text(), QStringLiteral("Anuluj"));
        EXPECT_FALSE(cancel.icon().isNull());
    }
    dialog->reject();
    // Counts the push buttons at every depth, so an additional one anywhere in the dialog fails
    // the test.
    EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), c.cancel ? 2 : 1);
}

TEST_P(DialogConventions, NoCaptionIsClipped) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    dialog->show();
    std::vector<QWidget*> captioned;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        captioned.push_back(label);
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        captioned.push_back(button);
    for (QComboBox* list : dialog->findChildren<QComboBox*>())
        captioned.push_back(list);
    ASSERT_FALSE(captioned.empty());
    for (QWidget* widget : captioned) {
        EXPECT_GE(widget->width(), widget->sizeHint().width())
            << widget->objectName().toStdString();
        EXPECT_GE(widget->height(), widget->minimumSizeHint().height())
            << widget->objectName().toStdString();
        EXPECT_TRUE(dialog->rect().contains(widget->geometry()))
            << widget->objectName().toStdString();
    }
    // A list's size hint can leave its text field narrower than its longest item.
    for (QComboBox* list : dialog->findChildren<QComboBox*>()) {
        const QRect field = ComboTextField(list);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_GE(field.width(), list->fontMetrics().horizontalAdvance(list->itemText(i)))
                << list->objectName().toStdString() << " " << list->itemText(i).toStdString();
    }
    dialog->reject();
}

// A list's accessible name on Linux is its current item; the label reaches assistive tools
// through the label relation instead, so both are checked.
TEST_P(DialogConventions, EveryInputIsNamedAfterItsLabel) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    dialog->show();
    for (const auto& [control, name] : c.inputs) {
        auto& widget = Find<QWidget>(*dialog, control);
        EXPECT_EQ(widget.accessibleName(), name) << control;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
        ASSERT_NE(accessible, nullptr) << control;
        // Exactly one label may be related to the input; with two, an assistive tool would have no
        // single name for it.
        const auto labels = accessible->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << control;
        // The label's text may end in a colon that the input's own name leaves out, so both forms
        // are accepted.
        const QString label = labels[0].first->text(QAccessible::Name);
        EXPECT_TRUE(label == name || label == name + QLatin1Char(':'))
            << control << ": " << label.toStdString();
    }
    dialog->reject();
}

// Alt with the underlined letter of a label goes to its input, from anywhere in the dialog; the
// letters are plain ones, so that every keyboard layout has them, and each is used once.
TEST_P(DialogConventions, EachLabelsAltKeyGoesToItsInput) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    dialog->show();
    dialog->activateWindow();
    // Key shortcuts and focusWidget() depend on the window being active, and activation may arrive
    // some time after the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    std::set<int> used;
    for (const auto& [control, name] : c.inputs) {
        QWidget& input = Find<QWidget>(*dialog, control);
        const QLabel* label = nullptr;
        // The buddy is what makes a label's Alt key move the focus to the input, so the label is
        // looked up by it and not by its text.
        for (const QLabel* candidate : dialog->findChildren<QLabel*>())
            if (candidate->buddy() == &input)
                label = candidate;
        ASSERT_NE(label, nullptr) << control;
        // Turns the letter marked with '&' in the text into Alt plus that letter. A text without a
        // mark gives an empty sequence with a count of 0.
        const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
        ASSERT_EQ(mnemonic.count(), 1) << control;
        const Qt::Key key = mnemonic[0].key();
        EXPECT_TRUE(key >= Qt::Key_A && key <= Qt::Key_Z) << control;
        // insert reports false in its second value when the letter is already in the set, which is
        // how a letter shared by two labels is found.
        EXPECT_TRUE(used.insert(key).second) << control << ": letter used twice";
        QWidget& ok = Find<QWidget>(*dialog, c.ok);
        // The focus goes back to OK before every key press, so an input cannot pass just because
        // it already had the focus.
        ok.setFocus();
        QTest::keyClick(&ok, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &input) << control;
    }
    dialog->reject();
}

TEST_P(DialogConventions, TabGoesTopToBottomAndEnterInTheFirstInputPressesOk) {
    const DialogCase& c = GetParam();
    auto dialog = c.make(nullptr, manager);
    dialog->show();
    QWidget& first = Find<QWidget>(*dialog, c.tabOrder.front().c_str());
    // The chain is followed from the first input, and it must name the same controls in the same
    // order. A control that Tab reaches but the table lacks therefore fails too.
    EXPECT_EQ(FocusChain(dialog.get(), &first), c.tabOrder);

    // Has to come before the key press, because some handlers show a message box while Enter is
    // still being handled.
    boxes.AllowAny();
    first.setFocus();
    QTest::keyClick(&first, Qt::Key_Return);
    EXPECT_EQ(boxes.Boxes().size(), c.boxesOnEnter);
    EXPECT_EQ(dialog->isVisible(), !c.closesOnEnter);
    if (c.closesOnEnter) {
        // Checked before the reject() below, which would replace the result.
        EXPECT_EQ(dialog->result(), ModalDialog::mrOk);
    }
    // Closes the dialogs that Enter left open.
    dialog->reject();
}

TEST_P(DialogConventions, CentredOverOwner) {
    const DialogCase& c = GetParam();
    QWidget owner;
    owner.setGeometry(120, 90, 520, 400);
    owner.show();
    auto dialog = c.make(&owner, manager);
    dialog->show();
    // The frames are compared, title bars included. The two distances are added, so an offset of 2
    // and 1 counts as 3; up to 4 pixels are allowed, as the centre of an odd size is not a whole
    // pixel.
    const QPoint offset = dialog->frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    dialog->reject();
}

// Each way of closing gets its own new dialog, and the snapshot is taken once before all of them,
// so a change made by any of them shows up.
TEST_P(DialogConventions, CancelEscapeAndCloseBoxCloseWithoutOkAndChangeNothing) {
    const DialogCase& c = GetParam();
    std::vector<std::pair<const char*, std::function<void(ModalDialog&)>>> ways = {
        {"Escape",
         [](ModalDialog& d) {
             // A key goes to the control that has the focus, as it would for a user; the dialog
             // itself receives it only when none has.
             QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
         }},
        {"close box", [](ModalDialog& d) { d.close(); }},
    };
    // Only for dialogs with a cancel button. The row is captured by reference, which holds because
    // the test parameter outlives the list of ways.
    if (c.cancel)
        ways.emplace_back("Cancel",
                          [&c](ModalDialog& d) { Find<QPushButton>(d, c.cancel).click(); });
    const std::string before = Snapshot(manager);
    for (const auto& [way, close] : ways) {
        auto dialog = c.make(nullptr, manager);
        // exec() does not return until the dialog is closed, so the closing is queued beforehand
        // and runs once the dialog's own event loop has started. The function is copied by name
        // because a lambda cannot capture a structured binding directly before C++20.
        QTimer::singleShot(0, dialog.get(), [&, close = close] {
            // Without changed inputs there would be nothing to discard, and the unchanged snapshot
            // would prove little.
            Scribble(*dialog);
            close(*dialog);
        });
        EXPECT_EQ(dialog->exec(), ModalDialog::mrCancel) << way;
        EXPECT_EQ(Snapshot(manager), before) << way;
    }
    // Leaving without OK must not check the scribbled values, so no message may appear.
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The name of each row becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogConventions, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A password field shows each character as "*", drawn as dark as the field's text colour: the
// font's small asterisk, anti-aliased, came out all grey under Windows' font rendering.
TEST(PasswordFields, ShowStarsInTheFullTextColour) {
    PortFolder ports;
    CManager manager;
    TFProperties connection(nullptr, &manager);
    TFSetPassword password(nullptr, &manager);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&connection, &password}) {
        dialog->show();
        const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
        ASSERT_FALSE(fields.isEmpty());
        for (QLineEdit* field : fields) {
            SCOPED_TRACE(field->objectName().toStdString());
            ASSERT_EQ(field->echoMode(), QLineEdit::Password);
            field->setText(QStringLiteral("tajne1"));
            EXPECT_EQ(field->displayText(), QString(6, QLatin1Char('*')));
            // Away from the cursor, which is drawn in the text colour.
            field->clearFocus();
            const QImage picture = field->grab().toImage();
            const QColor text = field->palette().color(QPalette::Text);
            int darkest = 255;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    darkest = std::min(darkest, qGray(picture.pixel(x, y)));
            EXPECT_LE(darkest, qGray(text.rgb()) + 16);
        }
        dialog->reject();
    }
}
