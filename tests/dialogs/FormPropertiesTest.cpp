// The connection settings dialog: the ports it offers, the options it shows and takes, and the
// refusals that keep it open with the manager's options unchanged.
#include "ui/FormProperties.h"
#include "DialogTestSupport.h"
#include "MessageBoxRecorder.h"
#include "PortFolder.h"
#include "SimPort.h"
#include "device/Cmanager.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"
#include "link/PortMap.h"
#include "platform/Cp1250.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

const std::string Title = "Ustawienia połączenia";
// The refusal's first two lines; the third names the setting at fault.
const std::string Refusal = "Nie udało się zmienić ustawień.\nNieznany błąd danych.\n";
// The refusal when no port is selected, whether the list is empty or its selection was cleared.
const std::string NoPort = Refusal + "Nie wybrano portu: wybierz port komunikacyjny z listy.";
const std::string ConversionMessage = "Jedna z wartości liczbowych nie jest poprawną liczbą.";

// Each test gets its own port folder, manager, box recorder and dialog. Ports must be linked
// before the show that is to list them, since the dialog fills its list when it opens and then
// follows changes only while it is open.
class PropertiesDialog : public ::testing::Test {
protected:
    QComboBox& List(const char* name) { return Find<QComboBox>(dialog, name); }
    QLineEdit& Password() { return Find<QLineEdit>(dialog, "EPassword"); }
    void PressOk() { Find<QPushButton>(dialog, "BBOK").click(); }

    std::vector<std::string> Items() {
        std::vector<std::string> items;
        for (int i = 0; i < List("CBPort").count(); ++i)
            items.push_back(List("CBPort").itemText(i).toStdString());
        return items;
    }

    // The item must match the text exactly. A missing item fails the test, but ASSERT leaves only
    // this helper, so the calling test goes on with the old selection.
    void Choose(const char* list, const char* text) {
        const int index = List(list).findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << list << " has no item " << text;
        List(list).setCurrentIndex(index);
    }

    // Compares field by field, so a field added to CConnOptions goes unnoticed by the refusal
    // tests until it is listed here.
    bool SameOptions(const CConnOptions& a, const CConnOptions& b) {
        return a.port == b.port && a.parity == b.parity && a.stopBits == b.stopBits &&
               a.baudRate == b.baudRate && a.timeout == b.timeout && a.password == b.password;
    }

    // Members are built in this order and destroyed in reverse. The dialog keeps a pointer to the
    // manager, so it has to come after it and go before it.
    PortFolder ports;
    CManager manager;
    MessageBoxRecorder boxes;
    TFProperties dialog{nullptr, &manager};
};

} // namespace

TEST_F(PropertiesDialog, UnreadablePortListIsReportedAndEveryOkRefused) {
    // The detection case keeps a readable folder with a port in it: the list still stays empty.
    const std::vector<std::pair<const char*, std::function<void()>>> unreadable = {
        {"detection that fails",
         [] {
             // A detection source reports failure by returning false; an empty device list with
             // true would be a successful search.
             PortMap::Instance().SetDetectionSource(
                 [](std::vector<DetectedDevice>&) { return false; });
         }},
        {"folder that is a file",
         [this] {
             // Removes the failing source the first case left in the shared PortMap, so that this
             // time the folder alone is the cause.
             PortMap::Instance().SetDetectionSource({});
             ports.MakeUnreadable();
         }},
    };
    ports.Link("COM1");
    const CConnOptions before = manager.Options();
    for (const auto& [name, breakList] : unreadable) {
        SCOPED_TRACE(name);
        breakList();
        boxes.Clear();
        // The box comes up during show() itself, so it has to be expected before the dialog is
        // opened.
        boxes.Expect();
        dialog.show();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "Nie udało się enumerować portów COM.\nNie możesz wybrać portu.");
        EXPECT_EQ(boxes.Boxes()[0].title, Title);
        EXPECT_EQ(boxes.Boxes()[0].flags, platform::BoxOk | platform::BoxIconError);
        EXPECT_EQ(List("CBPort").count(), 0);
        EXPECT_EQ(List("CBPort").currentIndex(), -1);
        // OK is pressed twice, with different baud rates, to show that the refusal does not wear
        // off and that neither rate reaches the manager. The boxes pile up within a round, which
        // is why the latest one is read with back().
        for (const char* baud : {"9600", "38400"}) {
            boxes.Expect();
            Choose("CBBaudRate", baud);
            PressOk();
            EXPECT_EQ(boxes.Boxes().back().text, NoPort);
            EXPECT_EQ(boxes.Boxes().back().flags, platform::BoxOk | platform::BoxIconInformation);
            EXPECT_TRUE(dialog.isVisible());
        }
        EXPECT_TRUE(SameOptions(manager.Options(), before));
        // The second round needs a fresh show, since that is when the port list is read and the
        // failure reported.
        dialog.reject();
    }
}

// The port map names every port COMn, so a registered name without "COM" cannot arise here; what
// can be seen is the order and the device behind each name.
TEST_F(PropertiesDialog, PortsAreSortedIgnoringCaseWithTheirDevices) {
    // Linked out of order on purpose, so the sorted result cannot come from the order of creation.
    for (const char* name : {"COM2", "COM10", "COM1", "COM3"})
        ports.Link(name);
    dialog.show();
    // The names are compared as text, not by number: COM10 stands before COM2 because '1' is less
    // than '2'.
    EXPECT_EQ(Items(), (std::vector<std::string>{"COM1", "COM10", "COM2", "COM3"}));
    for (int i = 0; i < List("CBPort").count(); ++i)
        EXPECT_TRUE(List("CBPort")
                        .itemData(i, Qt::ToolTipRole)
                        .toString()
                        .contains(QString::fromStdString(ports.DeviceOf(Items()[i]))))
            << i;
    EXPECT_TRUE(boxes.Boxes().empty());
    dialog.reject();
}

TEST_F(PropertiesDialog, UsbAdapterTooltipNamesProductAndMaker) {
    ports.Link("COM1");
    PortMap::Instance().SetDetectionSource([](std::vector<DetectedDevice>& devices) {
        // This device comes from detection and COM1 from the folder, so the list holds two
        // entries. COM1 sorts first, which puts the adapter in row 1.
        devices.push_back({"ttyUSB0", "/dev/ttyUSB0", "USB-Serial Controller", "Prolific"});
        return true;
    });
    dialog.show();
    // A fatal check, because the tooltips below are read from row 1 and mean nothing if the
    // adapter is not there.
    ASSERT_EQ(List("CBPort").count(), 2);
    const QString tip = List("CBPort").itemData(1, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains(QStringLiteral("/dev/ttyUSB0"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("USB-Serial Controller"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("Prolific"))) << tip.toStdString();
    dialog.reject();
}

// The dialog follows the machine while it is open: a port that comes is offered, one that goes
// is taken away, except the chosen one, which stays until the dialog closes.
TEST_F(PropertiesDialog, PortsThatComeAndGoWhileOpenShowInTheList) {
    ports.Link("COM2");
    ports.Link("COM4");
    dialog.show();
    // The choice has to be made before COM4 is unlinked below, as only the chosen port outlives
    // its device in the list.
    Choose("CBPort", "COM4");
    const auto listed = [this](const char* name) {
        return List("CBPort").findText(QString::fromLatin1(name)) >= 0;
    };
    ports.Link("COM3");
    // qWaitFor keeps processing events while it waits, which lets the open dialog refresh its
    // list. It returns as soon as the port is there and gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed("COM3"); }, 5000)) << "COM3 never appeared";
    EXPECT_EQ(Items(), (std::vector<std::string>{"COM2", "COM3", "COM4"}));
    const int com3 = List("CBPort").findText(QStringLiteral("COM3"));
    const QString device = QString::fromStdString(ports.DeviceOf("COM3"));
    // The device is also given in the accessible description, so that a screen reader can tell
    // what a tooltip shows to the eye.
    EXPECT_TRUE(
        List("CBPort").itemData(com3, Qt::AccessibleDescriptionRole).toString().contains(device));
    EXPECT_TRUE(List("CBPort").itemData(com3, Qt::ToolTipRole).toString().contains(device));

    ports.Unlink("COM2");
    ports.Unlink("COM4");
    // COM2 leaving proves that the list was refreshed after the ports began to go. Only after that
    // does the presence of COM4 say anything about the chosen port being kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed("COM2"); }, 5000)) << "COM2 never went";
    EXPECT_EQ(Items(), (std::vector<std::string>{"COM3", "COM4"}));
    EXPECT_EQ(List("CBPort").currentText(), QStringLiteral("COM4")) << "the chosen port stays";
    // The combo box itself also describes the device of the chosen port, even though that port is
    // gone.
    EXPECT_TRUE(List("CBPort").accessibleDescription().contains(
        QString::fromStdString(ports.DeviceOf("COM4"))));
    EXPECT_TRUE(boxes.Boxes().empty());
    dialog.reject();

    // Closed, it reads nothing more; the next opening shows what is there.
    ports.Link("COM5");
    dialog.show();
    // COM4 was kept only for the opening in which it was chosen, so it is missing now, while COM5,
    // linked with the dialog closed, is listed.
    EXPECT_EQ(Items(), (std::vector<std::string>{"COM3", "COM5"}));
    dialog.reject();
}

TEST_F(PropertiesDialog, ShowsTheManagersOptionsAtEveryShow) {
    ports.Link("COM3");
    ports.Link("COM4");
    CConnOptions options;
    // These values differ from what a first-item selection would give: COM3 stands beside COM4,
    // and the parity is item 2, so a dialog that ignores the manager would be seen.
    options.port = "COM3";
    options.parity = 2;
    options.stopBits = 2;
    options.baudRate = 19200;
    options.password = "tajne";
    ASSERT_TRUE(manager.SetOptions(options));
    // The first round leaves COM4 and another password in the controls and cancels. The second
    // show must bring back COM3 and "tajne", which proves that the controls are filled at each
    // show and that cancelling gave nothing to the manager.
    for (int show = 0; show < 2; ++show) {
        dialog.show();
        EXPECT_EQ(List("CBPort").currentText(), QStringLiteral("COM3"));
        EXPECT_EQ(List("CBParity").currentIndex(), 2);
        EXPECT_EQ(List("CBStopBits").currentText(), QStringLiteral("2"));
        EXPECT_EQ(List("CBBaudRate").currentText(), QStringLiteral("19200"));
        EXPECT_EQ(Password().text(), QStringLiteral("tajne"));
        EXPECT_EQ(Password().echoMode(), QLineEdit::Password);
        Choose("CBPort", "COM4");
        Password().setText(QStringLiteral("inne"));
        dialog.reject();
    }
}

TEST_F(PropertiesDialog, CurrentPortNotRegisteredShowsNoSelection) {
    ports.Link("COM3");
    ports.Link("COM4");
    // The test rests on the manager's default port being one that is not linked; with COM1 in the
    // list there would be a selection.
    ASSERT_EQ(manager.Options().port, "COM1");
    dialog.show();
    EXPECT_EQ(List("CBPort").count(), 2);
    // The dialog must not fall back to COM3, the first item, since OK would then change the port
    // without the user having chosen one.
    EXPECT_EQ(List("CBPort").currentIndex(), -1);
    EXPECT_EQ(List("CBPort").currentText(), QString());
    dialog.reject();
}

TEST_F(PropertiesDialog, OkTakesTheChosenOptionsWithTheFixedTimeout) {
    ports.Link("COM3");
    CConnOptions shortWait;
    // The dialog has no control for the timeout. Starting from 300 makes it visible that OK sets
    // 3000 and does not carry the old value over.
    shortWait.timeout = 300;
    ASSERT_TRUE(manager.SetOptions(shortWait));
    dialog.show();
    Choose("CBPort", "COM3");
    List("CBParity").setCurrentIndex(1);
    Choose("CBStopBits", "2");
    Choose("CBBaudRate", "38400");
    Password().setText(QStringLiteral("hasło"));
    PressOk();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ModalDialog::mrOk);
    const CConnOptions& taken = manager.Options();
    EXPECT_EQ(taken.port, "COM3");
    EXPECT_EQ(taken.parity, 1);
    EXPECT_EQ(taken.stopBits, 2);
    EXPECT_EQ(taken.baudRate, 38400);
    EXPECT_EQ(taken.timeout, 3000);
    // The manager holds the password in code page 1250, where ł is the single byte B3. The escape
    // ends before the 'o', which is not a hexadecimal digit.
    EXPECT_EQ(taken.password, "has\xB3o");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PropertiesDialog, RefusedEntriesKeepTheDialogOpenAndTheOptions) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string message;
        unsigned icon;
    };
    // Each case spoils one setting of an otherwise acceptable form. A missing port or parity is
    // refused by name with the information icon; missing stop bits or baud rate leave no number to
    // convert and get the error icon. In "mañana" it is the ñ that code page 1250 lacks.
    const std::vector<Case> cases = {
        {"port above 20", [this] { Choose("CBPort", "COM21"); },
         Refusal + "Port „COM21” nie jest obsługiwany: wybierz port od COM1 do COM20.",
         platform::BoxIconInformation},
        {"no port", [this] { List("CBPort").setCurrentIndex(-1); }, NoPort,
         platform::BoxIconInformation},
        {"no parity", [this] { List("CBParity").setCurrentIndex(-1); },
         Refusal + "Wybierz kontrolę parzystości: Brak, Nieparzystość lub Parzystość.",
         platform::BoxIconInformation},
        {"no stop bits", [this] { List("CBStopBits").setCurrentIndex(-1); }, ConversionMessage,
         platform::BoxIconError},
        {"no baud rate", [this] { List("CBBaudRate").setCurrentIndex(-1); }, ConversionMessage,
         platform::BoxIconError},
        {"password the code page lacks", [this] { Password().setText(QStringLiteral("mañana")); },
         "Hasło zawiera znak, którego urządzenie nie obsługuje.", platform::BoxIconError},
    };
    ports.Link("COM3");
    // COM21 must exist so that it can be chosen at all: being listed does not make a port
    // acceptable, as the limit is COM20.
    ports.Link("COM21");
    const CConnOptions before = manager.Options();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        boxes.Expect();
        dialog.show();
        // The manager's own port, COM1, is not linked, so without this choice the cases about
        // other settings could be refused for the missing port instead.
        Choose("CBPort", "COM3");
        c.change();
        PressOk();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        EXPECT_EQ(boxes.Boxes()[0].title, Title);
        EXPECT_EQ(boxes.Boxes()[0].flags, platform::BoxOk | c.icon);
        EXPECT_TRUE(dialog.isVisible());
        // A refusal takes nothing at all: the valid choice of COM3 must not reach the manager
        // either.
        EXPECT_TRUE(SameOptions(manager.Options(), before));
        dialog.reject();
    }
}

TEST(PropertiesDialogLogin, EmptyPasswordIsTakenAndSentByTheNextLogin) {
    sim::DeviceSettings settings;
    // The simulated device expects an empty password, so the login below succeeds only if the
    // empty entry is sent as it is.
    settings.password = "";
    SimPort port(settings);
    CManager manager;
    CConnOptions options = manager.Options();
    // With the simulated port already in the manager's options, the dialog opens with it selected
    // and the test has only the password to change.
    options.port = port.ComName();
    ASSERT_TRUE(manager.SetOptions(options));
    MessageBoxRecorder boxes;
    {
        // The dialog lives in its own block and is gone before the connection is opened; what it
        // set must have stayed in the manager.
        TFProperties dialog(nullptr, &manager);
        dialog.show();
        ASSERT_EQ(Find<QComboBox>(dialog, "CBPort").currentText(),
                  QString::fromStdString(port.ComName()));
        Find<QLineEdit>(dialog, "EPassword").clear();
        Find<QPushButton>(dialog, "BBOK").click();
        EXPECT_EQ(dialog.result(), ModalDialog::mrOk);
    }
    EXPECT_EQ(manager.Options().password, "");
    ASSERT_TRUE(manager.Connect());
    TFContact login(nullptr, ctLogin, &manager);
    login.exec();
    EXPECT_TRUE(login.succeeded);
    // The space after PASS is sent even though no password follows it, and this is the one line
    // the device gets.
    EXPECT_EQ(port.Sim().ReceivedLines(), std::vector<std::string>{"PASS \r\n"});
    EXPECT_TRUE(boxes.Boxes().empty());
    manager.Disconnect();
}
