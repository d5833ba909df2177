// The shared dialog behaviour, on a small dialog of the test's own.
#include "ui/ModalDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A minimal ModalDialog whose public widgets and counters let the tests press things and see what
// the base class called. okClicks and shows count the runs of the two overridden handlers, and
// refuse makes the OK handler turn a click down.
class ProbeDialog : public ModalDialog {
public:
    ProbeDialog() : ModalDialog(nullptr) {
        auto* layout = new QHBoxLayout(this);
        edit = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        cancel = new QPushButton(QStringLiteral("Anuluj"), this);
        layout->addWidget(edit);
        layout->addWidget(cancel);
        layout->addWidget(ok);
        // Both buttons must exist by now, since the base class ties OkClick and the closing of the
        // dialog to them.
        ConnectButtons(ok, cancel);
        resize(60, 200); // as setupUi gives a form its designed size
        // Comes last, when the layout is filled and the 60 x 200 design is set, because both
        // decide the fixed size.
        FixSize();
    }

    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancel;
    bool refuse = false;
    int okClicks = 0;
    int shows = 0;

protected:
    void OkClick() override {
        ++okClicks;
        // Resetting ModalResult inside the handler is what holds the dialog open; left alone, the
        // click ends exec() with mrOk.
        if (refuse)
            ModalResult = mrNone;
    }
    void FormShow() override { ++shows; }
};

int RunModal(ProbeDialog& dialog, std::function<void()> whileOpen) {
    // exec() blocks, so the input is queued beforehand and runs once the dialog's own event loop
    // turns.
    QTimer::singleShot(0, &dialog, std::move(whileOpen));
    return dialog.exec();
}

} // namespace

TEST(ModalDialog, RefusingHandlerKeepsDialogOpenUntilAnAcceptedClick) {
    ProbeDialog dialog;
    dialog.refuse = true;
    bool openAfterRefusal = false;
    const int result = RunModal(dialog, [&] {
        dialog.ok->click();
        // Taken between the two clicks, because after exec() the dialog is closed whatever the
        // refusal did.
        openAfterRefusal = dialog.isVisible();
        dialog.refuse = false;
        dialog.ok->click();
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(result, ModalDialog::mrOk);
    EXPECT_EQ(dialog.okClicks, 2);
}

TEST(ModalDialog, EnterPressesOkFromAnEdit) {
    // Qt reports the main key and the keypad key separately, so each gets a fresh dialog with
    // okClicks at 0.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        ProbeDialog dialog;
        EXPECT_TRUE(dialog.ok->isDefault());
        const int result = RunModal(dialog, [&] { QTest::keyClick(dialog.edit, key); });
        EXPECT_EQ(result, ModalDialog::mrOk) << "key " << key;
        EXPECT_EQ(dialog.okClicks, 1) << "key " << key;
    }
}

TEST(ModalDialog, CancelEscapeAndCloseBoxGiveCancelWithoutOkHandler) {
    const std::vector<std::pair<const char*, std::function<void(ProbeDialog&)>>> ways = {
        {"Cancel button", [](ProbeDialog& d) { d.cancel->click(); }},
        {"Escape", [](ProbeDialog& d) { QTest::keyClick(d.edit, Qt::Key_Escape); }},
        {"close box", [](ProbeDialog& d) { d.close(); }},
    };
    for (const auto& [name, close] : ways) {
        ProbeDialog dialog;
        // The init capture gives the lambda its own copy, since C++17 does not let a lambda
        // capture a structured binding by name.
        const int result = RunModal(dialog, [&, close = close] { close(dialog); });
        EXPECT_EQ(result, ModalDialog::mrCancel) << name;
        EXPECT_EQ(dialog.okClicks, 0) << name;
        EXPECT_FALSE(dialog.isVisible()) << name;
    }
}

TEST(ModalDialog, ShowStepsRunAtEveryShow) {
    ProbeDialog dialog;
    dialog.show();
    // Hides the dialog so that the second show() is a real one; on a visible dialog it would do
    // nothing.
    dialog.reject();
    dialog.show();
    EXPECT_EQ(dialog.shows, 2);
    dialog.reject();
}

TEST(ModalDialog, FixedAtDesignSizeOrLargerWhereContentNeedsIt) {
    ProbeDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // The design is narrower than three controls in a row, and taller than they need.
    EXPECT_EQ(dialog.height(), 200);
    // The width follows the content while the height stays at the design's 200, so each direction
    // takes the larger of the two sizes.
    EXPECT_GE(dialog.width(), dialog.sizeHint().width());
    EXPECT_GT(dialog.width(), 60);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    dialog.reject();
}
