// The device transmission parameters dialog: it shows editConf (not the program's own options),
// takes 28800, and refuses a record that fails the configuration check with the dialog open.
#include "ui/FormSetDeviceTransmissionParams.h"
#include "DialogTestSupport.h"
#include "MessageBoxRecorder.h"
#include "SimPort.h"
#include "device/Cmanager.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Title of the boxes this dialog shows, both when it takes the values and when it refuses them.
const std::string Title = "Zmiana ustawień urządzenia";
const std::string Taken =
    "Ustawienia zostały pomyślnie zmienione.\nMusisz zapisać zmiany do urządzenia.";
// The refusal's first two lines; the third says which setting is at fault.
const std::string Refused = "Nie udało się zmienić ustawień.\nNieznany błąd danych.\n";

// Presses the dialog's OK expecting one box; gives it.
RecordedBox OkGivesOneBox(QWidget& dialog, MessageBoxRecorder& boxes) {
    boxes.Clear();
    boxes.Expect();
    Find<QPushButton>(dialog, "BBOK").click();
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    return boxes.Boxes().empty() ? RecordedBox{} : boxes.Boxes()[0];
}

class TransmissionDialog : public ::testing::Test {
protected:
    QComboBox& List(const char* name) { return Find<QComboBox>(dialog, name); }
    void Choose(const char* list, const char* text) {
        const int index = List(list).findText(QString::fromLatin1(text));
        ASSERT_GE(index, 0) << list << " has no item " << text;
        List(list).setCurrentIndex(index);
    }
    void PressOk() { Find<QPushButton>(dialog, "BBOK").click(); }
    RecordedBox Confirm() { return OkGivesOneBox(dialog, boxes); }

    CManager manager;
    MessageBoxRecorder boxes;
    // Declared last, so that the manager it points to exists before it and outlives it.
    TFDeviceSetTransmissionParams dialog{nullptr, &manager};
};

} // namespace

TEST_F(TransmissionDialog, ShowsEditConfRatherThanTheConnectionOptions) {
    CDeviceConf conf = ValidConf();
    conf.parity = 2;
    conf.stopBits = 2;
    // 28800 differs from the 9600 in the connection options, so the list shows which of the two
    // records was read.
    conf.baudRate = 28800;
    ASSERT_TRUE(manager.SetConf(conf));
    ASSERT_EQ(manager.Options().baudRate, 9600);
    dialog.show();
    EXPECT_EQ(List("CBParity").currentIndex(), 2);
    EXPECT_EQ(List("CBParity").currentText(), QStringLiteral("Parzystość"));
    EXPECT_EQ(List("CBStopBits").currentText(), QStringLiteral("2"));
    EXPECT_EQ(List("CBBaudRate").currentText(), QStringLiteral("28800"));
    dialog.reject();
}

TEST_F(TransmissionDialog, ChosenValuesAreTakenAndTheRestKept) {
    const CDeviceConf before = ValidConf();
    ASSERT_TRUE(manager.SetConf(before));
    // The record must differ from what is chosen below, or a dialog that takes nothing would pass
    // as well.
    ASSERT_NE(before.parity, 2);
    ASSERT_NE(before.stopBits, 1);
    dialog.show();
    List("CBParity").setCurrentIndex(2);
    Choose("CBStopBits", "1");
    Choose("CBBaudRate", "28800");
    const RecordedBox box = Confirm();
    EXPECT_EQ(box.text, Taken);
    EXPECT_EQ(box.title, Title);
    EXPECT_EQ(box.flags, platform::BoxOk | platform::BoxIconInformation);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), ModalDialog::mrOk);
    const CDeviceConf& conf = manager.EditConf();
    EXPECT_EQ(conf.parity, 2);
    EXPECT_EQ(conf.stopBits, 1);
    EXPECT_EQ(conf.baudRate, 28800);
    // These settings have no control in the dialog, so OK must carry them over from the stored
    // record and not from a fresh one.
    EXPECT_EQ(conf.password, before.password);
    EXPECT_EQ(conf.numbers, before.numbers);
    EXPECT_EQ(conf.timeHole, before.timeHole);
    EXPECT_EQ(conf.notifyMask, before.notifyMask);
}

TEST_F(TransmissionDialog, EveryConfirmationRefusedWhileAnotherSettingFailsTheCheck) {
    // A fresh editConf: stop bits 0, baud rate 0, corners without letters.
    dialog.show();
    // The two lists treat an unlisted value differently: stop bits 0 leaves nothing selected,
    // while baud rate 0 is shown as 9600.
    EXPECT_EQ(List("CBStopBits").currentIndex(), -1);
    EXPECT_EQ(List("CBBaudRate").currentText(), QStringLiteral("9600"));
    // Both pairs are valid in themselves. The refusal comes from the N coordinate, which this
    // dialog does not show, because the whole record is checked and not only the three settings
    // chosen here.
    const std::pair<const char*, const char*> choices[] = {{"1", "9600"}, {"2", "28800"}};
    for (const auto& [stopBits, baud] : choices) {
        Choose("CBStopBits", stopBits);
        Choose("CBBaudRate", baud);
        const RecordedBox box = Confirm();
        EXPECT_EQ(box.text, Refused + "Współrzędna w wierszu „N:” jest poza zakresem: stopnie od 0 "
                                      "do 90 (przy 90 minuty i sekundy równe 0), minuty od 0 do "
                                      "59, sekundy od 0 do mniej niż 60.");
        EXPECT_EQ(box.flags, platform::BoxOk | platform::BoxIconError);
        EXPECT_TRUE(dialog.isVisible());
        // Still the 0 of the fresh record, so the chosen stop bits were not stored before the
        // check failed.
        EXPECT_EQ(manager.EditConf().stopBits, 0);
    }
    dialog.reject();
    EXPECT_EQ(dialog.result(), ModalDialog::mrCancel);
}

TEST_F(TransmissionDialog, NoBaudRateChosenIsAConversionFailure) {
    ASSERT_TRUE(manager.SetConf(ValidConf()));
    dialog.show();
    // With no item selected the list's text is empty and cannot be read as a number, hence the
    // conversion message instead of one naming the setting.
    List("CBBaudRate").setCurrentIndex(-1);
    const RecordedBox box = Confirm();
    EXPECT_EQ(box.text, "Jedna z wartości liczbowych nie jest poprawną liczbą.");
    EXPECT_EQ(box.title, Title);
    EXPECT_EQ(box.flags, platform::BoxOk | platform::BoxIconError);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(manager.EditConf().baudRate, ValidConf().baudRate);
    dialog.reject();
}

// Runs one device task behind its progress dialog, as the main window does.
bool RunTask(CManager& manager, uint8_t task) {
    TFContact exchange(nullptr, task, &manager);
    // exec() returns when the progress dialog closes; only then does succeeded hold the outcome of
    // the task.
    exchange.exec();
    return exchange.succeeded;
}

// Logs in to the device and reads it, so that editConf holds what the device reported.
void ConnectAndRead(CManager& manager, const SimPort& port) {
    CConnOptions options;
    options.port = port.ComName();
    options.timeout = 300;
    ASSERT_TRUE(manager.SetOptions(options));
    ASSERT_TRUE(manager.Connect());
    // The login has to come before the read, and a failed login ends the helper here. The caller
    // still goes on, so the tests check editConf themselves straight afterwards.
    for (uint8_t task : {ctLogin, ctRead})
        ASSERT_TRUE(RunTask(manager, task)) << int(task);
}

// A device value that its list cannot show leaves no item chosen; OK must not turn that into a
// value of its own, which the next write would send. Choosing an item makes OK take it.
struct OffListCase {
    const char* what;
    sim::DeviceSettings device;
    const char* list;
    const char* refusal; // the refusal's third line
    int (*value)(const CDeviceConf&);
    int chosenItem;
    int chosenValue;
};

class TransmissionDialogAfterRead : public ::testing::TestWithParam<OffListCase> {};

TEST_P(TransmissionDialogAfterRead, DeviceValueOutsideItsListIsRefusedUntilAnItemIsChosen) {
    const OffListCase& c = GetParam();
    SimPort port(c.device);
    CManager manager;
    MessageBoxRecorder boxes;
    ConnectAndRead(manager, port);
    const CDeviceConf read = manager.EditConf();

    TFDeviceSetTransmissionParams dialog(nullptr, &manager);
    dialog.show();
    EXPECT_EQ(Find<QComboBox>(dialog, c.list).currentIndex(), -1);
    const RecordedBox refusal = OkGivesOneBox(dialog, boxes);
    EXPECT_EQ(refusal.text, Refused + c.refusal);
    EXPECT_EQ(refusal.title, Title);
    EXPECT_EQ(refusal.flags, platform::BoxOk | platform::BoxIconError);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(c.value(manager.EditConf()), c.value(read));
    dialog.reject();

    // The write sends what the device reported, never a made-up value.
    port.Sim().ClearReceived();
    boxes.Expect(); // the device may refuse its own odd value: a warning, not a failure
    EXPECT_TRUE(RunTask(manager, ctWrite));
    const std::string line = "STPM " + std::to_string(read.stopBits) + " " +
                             std::to_string(read.parity) + " " + std::to_string(read.baudRate) +
                             "\r\n";
    const std::vector<std::string> sent = port.Sim().ReceivedLines();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), line), 1) << line;

    TFDeviceSetTransmissionParams again(nullptr, &manager);
    again.show();
    Find<QComboBox>(again, c.list).setCurrentIndex(c.chosenItem);
    EXPECT_EQ(OkGivesOneBox(again, boxes).text, Taken);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(c.value(manager.EditConf()), c.chosenValue);
    manager.Disconnect();
}

sim::DeviceSettings Device(int stopBits, int parity, int baudRate) {
    sim::DeviceSettings settings;
    settings.stopBits = stopBits;
    settings.parity = parity;
    settings.baudRate = baudRate;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Values, TransmissionDialogAfterRead,
    ::testing::Values(
        OffListCase{"StopBits3", Device(3, 0, 57600), "CBStopBits", "Wybierz bity stopu: 1 lub 2.",
                    [](const CDeviceConf& conf) { return int{conf.stopBits}; }, 0, 1},
        OffListCase{"Parity7", Device(1, 7, 4800), "CBParity",
                    "Wybierz kontrolę parzystości: Brak, Nieparzystość lub Parzystość.",
                    [](const CDeviceConf& conf) { return int{conf.parity}; }, 2, 2}),
    [](const auto& info) { return std::string(info.param.what); });

// A baud rate that no list item holds is shown as the list's first one, and taken as that once
// the stop bits are chosen.
TEST(TransmissionDialogAfterReadOfBaud, UnlistedRateIsShownAndTakenAsTheFirstItem) {
    SimPort port(Device(1, 0, 57600));
    CManager manager;
    MessageBoxRecorder boxes;
    ConnectAndRead(manager, port);
    ASSERT_EQ(manager.EditConf().baudRate, 57600);
    TFDeviceSetTransmissionParams dialog(nullptr, &manager);
    dialog.show();
    EXPECT_EQ(Find<QComboBox>(dialog, "CBBaudRate").currentText(), QStringLiteral("9600"));
    EXPECT_EQ(OkGivesOneBox(dialog, boxes).text, Taken);
    EXPECT_EQ(manager.EditConf().baudRate, 9600);
    manager.Disconnect();
}
