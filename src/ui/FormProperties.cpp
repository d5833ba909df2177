// The connection settings dialog: edits the manager's connection options and nothing else.
#include "ui/FormProperties.h"

#include "device/CConnOptions.h"
#include "device/Cmanager.h"
#include "link/PortMap.h"
#include "platform/MessageBox.h"
#include "platform/NumberText.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtText.h"
#include "ui_FormProperties.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHideEvent>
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
    DrawStarsSharp({ui->EPassword});
    ConnectButtons(ui->BBOK, ui->BBCancel);
    NameInputsFromLabels();
    FixSize();
    // A change comes as several events (a link and its folder, a device and its symlinks).
    portChange.setSingleShot(true);
    portChange.setInterval(100);
    connect(&portChange, &QTimer::timeout, this, &TFProperties::RefreshPorts);
    connect(&portWatcher, &QFileSystemWatcher::directoryChanged, &portChange,
            qOverload<>(&QTimer::start));
    portPoll.setInterval(500);
    connect(&portPoll, &QTimer::timeout, this, &TFProperties::RefreshPorts);
    connect(ui->CBPort, &QComboBox::currentIndexChanged, this, &TFProperties::DescribeChosenPort);
}

TFProperties::~TFProperties() = default;

// Only COM names are offered, in text order ignoring case, so COM10 comes before COM2.
bool TFProperties::ReadPorts(std::vector<Port>& ports) {
    std::vector<PortEntry> registered;
    const bool read = PortMap::Instance().RegisteredPorts(registered);
    ports.clear();
    for (const PortEntry& entry : registered) {
        const QString name = platform::FromCp1250(entry.name);
        if (name.contains(QStringLiteral("COM"), Qt::CaseSensitive))
            ports.push_back({name, DeviceDescription(entry)});
    }
    SortPorts(ports);
    return read;
}

void TFProperties::SortPorts(std::vector<Port>& ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const Port& a, const Port& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
}

void TFProperties::FillPorts() {
    std::vector<Port> ports;
    if (!ReadPorts(ports)) {
        platform::ShowMessage(
            QStringLiteral("Nie udało się enumerować portów COM.\nNie możesz wybrać portu."), Title,
            platform::BoxOk | platform::BoxIconError);
        ports.clear(); // the message says no port can be chosen: offer none
    }
    ShowPorts(ports);
    ui->CBPort->setCurrentIndex(-1);
}

// Ports that come or go while the dialog is open; the chosen one stays until the dialog closes,
// so a port unplugged for a moment is not silently swapped for another.
void TFProperties::RefreshPorts() {
    WatchPorts();
    std::vector<Port> ports;
    if (!ReadPorts(ports))
        return; // the list shown at opening stays; the box belongs to the opening alone
    QComboBox* list = ui->CBPort;
    const QString chosen = list->currentText();
    const bool kept = std::any_of(ports.begin(), ports.end(),
                                  [&](const Port& port) { return port.name == chosen; });
    if (!chosen.isEmpty() && !kept) {
        ports.push_back({chosen, list->currentData(Qt::ToolTipRole).toString()});
        SortPorts(ports);
    }
    bool same = static_cast<int>(ports.size()) == list->count();
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == ports[i].name &&
               list->itemData(i, Qt::ToolTipRole).toString() == ports[i].device;
    if (same)
        return;
    ShowPorts(ports);
    list->setCurrentIndex(list->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
    DescribeChosenPort();
}

void TFProperties::ShowPorts(const std::vector<Port>& ports) {
    QComboBox* list = ui->CBPort;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const Port& port : ports) {
        list->addItem(port.name);
        list->setItemData(list->count() - 1, port.device, Qt::ToolTipRole);
        list->setItemData(list->count() - 1, port.device, Qt::AccessibleDescriptionRole);
    }
}

void TFProperties::DescribeChosenPort() {
    const QString device = ui->CBPort->currentData(Qt::ToolTipRole).toString();
    ui->CBPort->setToolTip(device);
    ui->CBPort->setAccessibleDescription(device);
}

// The folder of links may not exist yet, so its parent is watched too; a USB adapter shows in
// /dev. Windows lists its ports in the registry, which is read again twice a second instead.
void TFProperties::WatchPorts() {
#ifdef Q_OS_WIN
    portPoll.start();
#else
    const QString folder = QString::fromStdString(PortMap::Instance().Folder());
    QStringList paths;
    for (const QString& path : {folder, QFileInfo(folder).absolutePath(), QStringLiteral("/dev")})
        if (!folder.isEmpty() && QFileInfo(path).isDir() &&
            !portWatcher.directories().contains(path))
            paths << path;
    if (!paths.isEmpty())
        portWatcher.addPaths(paths);
#endif
}

void TFProperties::StopWatchingPorts() {
    portPoll.stop();
    portChange.stop();
    if (!portWatcher.directories().isEmpty())
        portWatcher.removePaths(portWatcher.directories());
}

void TFProperties::hideEvent(QHideEvent* event) {
    StopWatchingPorts();
    ModalDialog::hideEvent(event);
}

void TFProperties::FormShow() {
    FillPorts();
    WatchPorts();
    const CConnOptions options = manager->Options();
    ui->CBPort->setCurrentIndex(ui->CBPort->findText(platform::FromCp1250(options.port),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    SelectIndex(ui->CBParity, options.parity);
    SelectIndex(ui->CBStopBits, options.stopBits - 1);
    SelectNumber(ui->CBBaudRate, options.baudRate);
    ui->EPassword->setText(platform::FromCp1250(options.password));
    DescribeChosenPort();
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
        Refuse(QStringLiteral("Nie udało się zmienić ustawień.\nNieznany błąd danych.\n") +
                   RefusalReason(options),
               Title, platform::BoxIconInformation);
}

// Stop bits and baud rate come from the lists, which hold only what the port takes; of the rest
// the port refuses a parity outside its list and a name outside COM1 to COM20.
QString TFProperties::RefusalReason(const CConnOptions& options) const {
    if (options.port.empty())
        return QString::fromUtf8("Nie wybrano portu: wybierz port komunikacyjny z listy.");
    if (options.parity >= ui->CBParity->count())
        return QString::fromUtf8("Wybierz kontrolę parzystości: %1.")
            .arg(ItemsInWords(ui->CBParity));
    return QString::fromUtf8("Port „%1” nie jest obsługiwany: wybierz port od COM1 do COM20.")
        .arg(platform::FromCp1250(options.port));
}
