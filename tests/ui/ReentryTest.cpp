// While one of the window's commands has its exchange running, its menu items and buttons can
// still be pressed through accessibility (as a screen reader does it) and from code: none of
// those presses may reach a handler, so nothing more goes to the device.
#include "MainWindowFixture.h"

#include "exchange/FormContact.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <functional>
#include <vector>

using platform::AnswerOk;

namespace {

// Presses `action` the way an assistive technology does: through its menu item's accessible
// action, which reaches the item even while a modal dialog is up.
void PressAccessibly(QAction* action) {
    for (QObject* associated : action->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(associated);
        QAccessibleInterface* list = menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
        for (int i = 0; list && i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            if (item && item->object() == action && item->actionInterface()) {
                item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                return;
            }
        }
    }
    ADD_FAILURE() << "no accessible menu item for " << action->objectName().toStdString();
}

void PressAccessibly(QAbstractButton* button) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface()) << button->objectName().toStdString();
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

class Reentry : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->show();
        Sim().SetStreamInterval(10);
    }

    // Once the progress dialog is up and `line` has reached the device (whose reply to it never
    // ends), runs `press`, waits until `pressed` holds, and presses Cancel.
    void DuringTask(const std::string& line, std::function<void()> press,
                    std::function<bool()> pressed) {
        Sim().SetFault(line, sim::Fault::Stream);
        auto* poll = new QTimer(window.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, line, press, pressed] {
            auto* dialog = qobject_cast<TFContact*>(QApplication::activeModalWidget());
            const std::vector<std::string> sent = Sent();
            if (dialog == nullptr || sent.empty() || sent.back() != line + "\r\n")
                return;
            if (!poll->property("pressed").toBool()) {
                poll->setProperty("pressed", true);
                press();
            }
            if (!pressed())
                return;
            poll->stop();
            poll->deleteLater();
            dialog->findChild<QPushButton*>(QStringLiteral("BBCancel"))->click();
        });
        poll->start();
    }

    std::vector<QAction*> Commands() {
        Ui::FMain& ui = Form();
        return {ui.MMMainConnect,     ui.MMMainDisconnect,
                ui.MMMainExit,        ui.MMMainRead,
                ui.MMMainWrite,       ui.MMMainSave,
                ui.MMMainSetPassword, ui.MMMainSetDeviceTransmissionParams,
                ui.MMMainProperties};
    }

    void ExpectFailedTaskBox() {
        boxes.Expect(AnswerOk, [](const RecordedBox& box) {
            EXPECT_EQ(box.text, "Wystąpił błąd podczas wysyłania danych.");
        });
    }
};

TEST_F(Reentry, CommandsPressedDuringTheLoginReachNoHandler) {
    int pressed = 0;
    DuringTask(
        "PASS " + CConnOptions::DefaultPassword(),
        [this, &pressed] {
            // Only what is enabled while not connected can be pressed at all.
            for (QAction* command :
                 {Form().MMMainConnect, Form().MMMainProperties, Form().MMMainExit}) {
                PressAccessibly(command);
                command->trigger();
                ++pressed;
            }
        },
        [&pressed] { return pressed == 3; });
    ExpectFailedTaskBox();
    boxes.Expect(AnswerOk, [](const RecordedBox& box) {
        EXPECT_EQ(box.text, "Nie udało się zalogować do urządzenia.");
    });
    Form().MMMainConnect->trigger();
    EXPECT_EQ(Sent(), std::vector<std::string>{"PASS " + CConnOptions::DefaultPassword() + "\r\n"});
    EXPECT_TRUE(window->isVisible()) << "Exit was pressed under the dialog";
    ExpectDisconnected(*window);
}

TEST_F(Reentry, CommandsPressedDuringAReadReachNoHandler) {
    ConnectAndRead();
    SelectNumber(0);
    int clicks = 0;
    QObject::connect(Form().BBSave, &QPushButton::clicked, [&clicks] { ++clicks; });
    DuringTask(
        "GBND 1",
        [this] {
            for (QAction* command : Commands()) {
                if (!command->isEnabled())
                    continue;
                PressAccessibly(command);
                command->trigger();
            }
            for (QAbstractButton* button : std::vector<QAbstractButton*>{
                     Form().BBLoad, Form().SBAddNumber, Form().SBDeleteNumber}) {
                PressAccessibly(button);
                button->click();
            }
            // Its accessible press clicks a moment later, from the event loop.
            PressAccessibly(Form().BBSave);
        },
        [&clicks] { return clicks == 1; });
    ExpectFailedTaskBox();
    Form().BBLoad->click();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"GANM\r\n", "GBND 0\r\n", "GBND 1\r\n"}));
    EXPECT_EQ(Captions().size(), 3u) << "no number was removed or added";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Manager().IsConnected());

    // Once the task is over, the window's commands work again.
    SelectNumber(0);
    Form().SBDeleteNumber->click();
    EXPECT_EQ(Captions().size(), 2u);
}

} // namespace
