// The device transmission parameters dialog: changes editConf's serial parameters through the
// manager, sends nothing.
#include "ui/FormSetDeviceTransmissionParams.h"

#include "ConfRefusal.h"
#include "device/CDeviceConf.h"
#include "device/Cmanager.h"
#include "device/ConfChecks.h"
#include "platform/MessageBox.h"
#include "platform/NumberText.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtText.h"
#include "ui_FormSetDeviceTransmissionParams.h"

namespace {

const QString Title = QStringLiteral("Zmiana ustawień urządzenia");

} // namespace

TFDeviceSetTransmissionParams::TFDeviceSetTransmissionParams(QWidget* owner, CManager* manager)
    : ModalDialog(owner), ui(std::make_unique<Ui::TFDeviceSetTransmissionParams>()),
      manager(manager) {
    ui->setupUi(this);
    ConnectButtons(ui->BBOK, ui->BBCancel);
    NameInputsFromLabels();
    FixSize();
}

TFDeviceSetTransmissionParams::~TFDeviceSetTransmissionParams() = default;

void TFDeviceSetTransmissionParams::FormShow() {
    const CDeviceConf conf = manager->EditConf();
    SelectIndex(ui->CBParity, conf.parity);
    SelectIndex(ui->CBStopBits, conf.stopBits - 1);
    SelectNumber(ui->CBBaudRate, conf.baudRate);
}

void TFDeviceSetTransmissionParams::BBOKClick() {
    const QString refused =
        QStringLiteral("Nie udało się zmienić ustawień.\nNieznany błąd danych.\n");
    CDeviceConf conf = manager->EditConf();
    // A parity the device reported but the list cannot show leaves no item chosen; its index,
    // -1, would reach the device as 255, which the checks of the record do not catch.
    if (ui->CBParity->currentIndex() < 0) {
        Refuse(refused + QString::fromUtf8("Wybierz kontrolę parzystości: %1.")
                             .arg(ItemsInWords(ui->CBParity)),
               Title);
        return;
    }
    conf.parity = static_cast<uint8_t>(ui->CBParity->currentIndex());
    conf.stopBits = static_cast<uint8_t>(ui->CBStopBits->currentIndex() + 1);
    if (!platform::TextToInt(platform::ToCp1250(ui->CBBaudRate->currentText()), conf.baudRate)) {
        Refuse(QStringLiteral("Jedna z wartości liczbowych nie jest poprawną liczbą."), Title);
        return;
    }
    if (manager->SetConf(conf)) {
        platform::ShowMessage(QStringLiteral("Ustawienia zostały pomyślnie zmienione.\nMusisz "
                                             "zapisać zmiany do urządzenia."),
                              Title, platform::BoxOk | platform::BoxIconInformation);
        return;
    }
    Refuse(refused + RefusalReason(conf), Title);
}

// The baud rate comes from the list, so of this dialog's own values only missing stop bits can
// fail; any other refusal is a setting that another command changes.
QString TFDeviceSetTransmissionParams::RefusalReason(const CDeviceConf& conf) const {
    if (FirstConfFailure(conf).rule == ConfRule::Transmission)
        return QString::fromUtf8("Wybierz bity stopu: %1.").arg(ItemsInWords(ui->CBStopBits));
    return ConfRefusalReason(conf);
}
