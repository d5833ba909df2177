// After any modal window closes, the control that had the keyboard focus has it again and its
// window is the active one: the progress dialog, a message box and the four dialogs. The suite
// runs offscreen and, again, on an X server with no window manager, where nothing else gives the
// focus back.
#include "MainWindowFixture.h"

#include "platform/qt/QtMessageBox.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>

namespace {

class FocusReturn : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Focuses `control`, runs `command`, which opens a modal window that `close` ends once it is
    // shown, and waits until the focus is back on `control`.
    void ExpectFocusBack(QWidget* control, const std::function<void()>& command,
                         const std::function<void(QWidget*)>& close) {
        control->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([control] { return control->hasFocus(); }));
        bool shown = false;
        std::function<void()> closeWhenShown;
        closeWhenShown = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) {
                QTimer::singleShot(10, closeWhenShown);
                return;
            }
            shown = true;
            close(modal);
        };
        QTimer::singleShot(0, closeWhenShown);
        command();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(QTest::qWaitFor([this, control] {
            return QApplication::activeWindow() == window.get() &&
                   QApplication::focusWidget() == control;
        })) << "focus on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"))
            << ", active window "
            << (QApplication::activeWindow()
                    ? QApplication::activeWindow()->objectName().toStdString()
                    : std::string("none"));
        // The keys reach the control again.
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->end(false);
            // As the window system delivers a key: to the window, which hands it to its focus.
            QTest::keyClick(window->windowHandle(), Qt::Key_7);
            EXPECT_TRUE(edit->text().endsWith(QLatin1Char('7'))) << edit->text().toStdString();
        }
    }
};

void Reject(QWidget* modal) {
    static_cast<QDialog*>(modal)->reject();
}

} // namespace

TEST_F(FocusReturn, AfterTheProgressDialogOfARead) {
    ConnectAndRead();
    QLineEdit* field = Form().ETimeHole;
    field->setFocus();
    // The read's dialog closes by itself when the read ends.
    ExpectFocusBack(
        field, [this] { Form().MMMainRead->trigger(); }, [](QWidget*) {});
}

TEST_F(FocusReturn, AfterAMessageBox) {
    platform::InstallQtMessageBox();
    ConnectAndRead();
    QLineEdit* field = Form().ETimeHole;
    field->setText(QStringLiteral("abc"));
    // Writing a time that is no number says so in a box.
    ExpectFocusBack(
        field, [this] { Form().MMMainWrite->trigger(); },
        [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::Ok)->click();
        });
}

TEST_F(FocusReturn, AfterEachOfTheFourDialogs) {
    ConnectAndRead();
    QLineEdit* field = Form().ETimeHole;
    const std::vector<std::pair<const char*, QAction*>> commands = {
        {"password", Form().MMMainSetPassword},
        {"transmission", Form().MMMainSetDeviceTransmissionParams},
    };
    for (const auto& [name, action] : commands) {
        SCOPED_TRACE(name);
        ExpectFocusBack(
            field, [action = action] { action->trigger(); }, Reject);
    }
    // A free slot, so that + opens the number dialog.
    SelectNumber(2);
    Form().SBDeleteNumber->click();
    ExpectFocusBack(
        Form().LVNumbers, [this] { Form().SBAddNumber->click(); }, Reject);
    Form().MMMainDisconnect->trigger();
    ASSERT_FALSE(Manager().IsConnected());
    ExpectFocusBack(
        field, [this] { Form().MMMainProperties->trigger(); }, Reject);
}
