// The connection settings dialog: edits the manager's connection options and nothing else.
#include "FormProperties.h"

#include "CConnOptions.h"
#include "Cmanager.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "PortMap.h"
#include "QtMessageBox.h"
#include "QtText.h"
#include "ui_FormProperties.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace {

const QString Title = QStringLiteral("Ustawienia połączenia");

// Where a COM name leads, for the item's tooltip.
QString DeviceDescription(const PortEntry& entry) {
    QString text = platform::FromCp1250(entry.path);
    QStringList usb;
    if (!entry.product.empty())
        usb << platform::FromCp1250(entry.product);
    if (!entry.maker.empty())
        usb << platform::FromCp1250(entry.maker);
    if (!usb.isEmpty())
        text += QStringLiteral(" (") + usb.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

} // namespace

TFProperties::TFProperties(QWidget* owner, CManager* manager)
    : ModalDialog(owner), ui(std::make_unique<Ui::TFProperties>()), manager(manager) {
    ui->setupUi(this);
    ConnectButtons(ui->BBOK, ui->BBCancel);
    NameInputsFromLabels();
    FixSize();
}

TFProperties::~TFProperties() = default;

void TFProperties::FillPorts() {
    std::vector<PortEntry> registered;
    if (!PortMap::Instance().RegisteredPorts(registered)) {
        platform::ShowMessage(
            QStringLiteral("Nie udało się enumerować portów COM.\nNie możesz wybrać portu."), Title,
            platform::MB_OK | platform::MB_ICONERROR);
        registered.clear(); // the message says no port can be chosen: offer none
    }
    std::vector<std::pair<QString, QString>> ports; // name, tooltip
    for (const PortEntry& entry : registered) {
        const QString name = platform::FromCp1250(entry.name);
        if (name.contains(QStringLiteral("COM"), Qt::CaseSensitive))
            ports.emplace_back(name, DeviceDescription(entry));
    }
    std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    ui->CBPort->clear();
    for (const auto& [name, tooltip] : ports) {
        ui->CBPort->addItem(name);
        ui->CBPort->setItemData(ui->CBPort->count() - 1, tooltip, Qt::ToolTipRole);
    }
    ui->CBPort->setCurrentIndex(-1);
}

void TFProperties::FormShow() {
    FillPorts();
    const CConnOptions options = manager->Options();
    ui->CBPort->setCurrentIndex(ui->CBPort->findText(platform::FromCp1250(options.port),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    SelectIndex(ui->CBParity, options.parity);
    SelectIndex(ui->CBStopBits, options.stopBits - 1);
    SelectNumber(ui->CBBaudRate, options.baudRate);
    ui->EPassword->setText(platform::FromCp1250(options.password));
}

void TFProperties::BBOKClick() {
    CConnOptions options;
    options.port = platform::ToCp1250(ui->CBPort->currentText());
    options.parity = static_cast<uint8_t>(ui->CBParity->currentIndex());
    int32_t stopBits = 0;
    int32_t baudRate = 0;
    if (!platform::TextToInt(platform::ToCp1250(ui->CBStopBits->currentText()), stopBits) ||
        !platform::TextToInt(platform::ToCp1250(ui->CBBaudRate->currentText()), baudRate)) {
        Refuse(QStringLiteral("Jedna z wartości liczbowych nie jest poprawną liczbą."), Title);
        return;
    }
    options.stopBits = static_cast<uint8_t>(stopBits);
    options.baudRate = baudRate;
    bool fits = true;
    options.password = platform::ToCp1250(ui->EPassword->text(), &fits);
    // The device would get another password than the one typed.
    if (!fits) {
        Refuse(QStringLiteral("Hasło zawiera znak, którego urządzenie nie obsługuje."), Title);
        return;
    }
    if (!manager->SetOptions(options))
        Refuse(QStringLiteral("Nie udało się zmienić ustawień.\nNieznany błąd danych."), Title,
               platform::MB_ICONINFORMATION);
}
