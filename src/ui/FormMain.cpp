// The main window's flows (connect, read, write, save, disconnect), its enabled states, and the
// transfer between the settings pages and the manager's edited configuration.
#include "FormMain.h"

#include "AltLetterFilter.h"
#include "CContactThread.h"
#include "ConfRefusal.h"
#include "DecimalSeparator.h"
#include "DeviceRules.h"
#include "FormAddNumber.h"
#include "FormContact.h"
#include "FormProperties.h"
#include "FormSetDeviceTransmissionParams.h"
#include "FormSetPassword.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "PortFailureText.h"
#include "QtMessageBox.h"
#include "QtText.h"
#include "TerminationSignals.h"
#include "ui_FormMain.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <array>
#include <initializer_list>

TFMain* FMain = nullptr;

namespace {
const QString title = QStringLiteral("Nuvar - Konfigurator");
constexpr int maxNumbers = CDeviceConf::NumberCount;
constexpr int logFlushDelayMs = 1;

struct CornerRow {
    QLineEdit* degrees;
    QLineEdit* minutes;
    QLineEdit* seconds;
    QComboBox* direction;
    char item0; // the letter of the list's first item; the second item stands for the other one
    char item1;
};

std::array<CornerRow, CDeviceConf::BoundaryCount> CornerRows(Ui::FMain& ui) {
    return {{{ui.EDegreeN, ui.EMinutesN, ui.ESecondsN, ui.CBDirectionN, 'N', 'S'},
             {ui.EDegreeS, ui.EMinutesS, ui.ESecondsS, ui.CBDirectionS, 'N', 'S'},
             {ui.EDegreeW, ui.EMinutesW, ui.ESecondsW, ui.CBDirectionW, 'E', 'W'},
             {ui.EDegreeE, ui.EMinutesE, ui.ESecondsE, ui.CBDirectionE, 'E', 'W'}}};
}

struct MaskBox {
    QCheckBox* box;
    uint16_t bit;
};

std::array<MaskBox, 9> MaskBoxes(Ui::FMain& ui) {
    return {{{ui.CBTime, 0x001},
             {ui.CBDate, 0x002},
             {ui.CBLongitude, 0x004},
             {ui.CBLatitude, 0x008},
             {ui.CBKmPerHour, 0x010},
             {ui.CBKnots, 0x020},
             {ui.CBOutOfRegion, 0x040},
             {ui.CBIntoLocalConf, 0x080},
             {ui.CBOutOfLocalConf, 0x100}}};
}

QString ConversionMessage() {
    return QString::fromUtf8("Jedna z wartości liczbowych nie jest poprawną liczbą.\n"
                             "Poprawna wartość powinna zawierać cyfry oraz ewentualnie znak '") +
           QChar::fromLatin1(platform::DecimalSeparator()) +
           QString::fromUtf8("' do oddzielenia części ułamkowej.");
}

// One of the program's own pictures, in each size it comes in.
QIcon Picture(const QString& name, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addFile(QStringLiteral(":/pictures/%1-%2.png").arg(name).arg(size), QSize(size, size));
    return icon;
}

bool ToInt(const QLineEdit* edit, int32_t& value) {
    return platform::TextToInt(platform::ToCp1250(edit->text()), value);
}

bool ToDouble(const QLineEdit* edit, double& value) {
    return platform::TextToDouble(platform::ToCp1250(edit->text()), platform::DecimalSeparator(),
                                  value);
}
} // namespace

TFMain::TFMain(QWidget* owner) : QMainWindow(owner), ui(std::make_unique<Ui::FMain>()) {
    ui->setupUi(this);
    AltLetterFilter::Install();
    SetUpControls();
    SetUpPictures();
    SetUpAccessibleNames();
    ConnectHandlers();
    FixSize();
    logFlush.setSingleShot(true);
    logFlush.setInterval(logFlushDelayMs);
    connect(&logFlush, &QTimer::timeout, this, &TFMain::FlushLog);
    manager = std::make_unique<CManager>();
    manager->SetLogSink(this);
}

TFMain::~TFMain() {
    manager->SetLogSink(nullptr);
}

void TFMain::SetUpControls() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A reply with no space in it is as long as the device makes it, and breaking such a line at
    // word boundaries takes time that grows with its square: the log breaks lines anywhere.
    ui->Memo1->setWordWrapMode(QTextOption::WrapAnywhere);
    // Replies are columns of fields: they line up only in a fixed-width font.
    ui->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QTreeWidget* list = ui->LVNumbers;
    list->header()->setSectionsClickable(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly the three slots the device has, measured on a real row with its check box.
    AddNumberItem(QStringLiteral("48600100200"), true);
    const QSize row = list->sizeHintForIndex(list->model()->index(0, 0));
    delete list->takeTopLevelItem(0);
    const int frame = 2 * list->frameWidth();
    list->setFixedSize(row.width() + frame + 16, maxNumbers * row.height() + frame + 2);
    // Room for the longest time and a digit more.
    ui->ETimeHole->setFixedWidth(
        QFontMetrics(ui->ETimeHole->font()).horizontalAdvance(QString::number(MaxTimeHole) + u'0') +
        16);
    for (const CornerRow& row : CornerRows(*ui)) {
        const QFontMetrics edit(row.degrees->font());
        row.degrees->setFixedWidth(edit.horizontalAdvance(QStringLiteral("1800")) + 14);
        row.minutes->setFixedWidth(edit.horizontalAdvance(QStringLiteral("600")) + 14);
        row.seconds->setFixedWidth(edit.horizontalAdvance(QStringLiteral("59,9990")) + 14);
    }
}

void TFMain::SetUpPictures() {
    setWindowIcon(Picture(QStringLiteral("nuvar-konfigurator"), {16, 24, 32, 48, 64, 128, 256}));
    ui->SBAddNumber->setIcon(Picture(QStringLiteral("add-number"), {16, 24, 32, 48}));
    ui->SBDeleteNumber->setIcon(Picture(QStringLiteral("delete-number"), {16, 24, 32, 48}));
    ui->BBSave->setIcon(Picture(QStringLiteral("save-settings"), {16, 24, 32, 48}));
    ui->BBLoad->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
}

void TFMain::SetUpAccessibleNames() {
    ui->Memo1->setAccessibleName(QStringLiteral("Log"));
    ui->LVNumbers->setAccessibleName(QString::fromUtf8("Numery autoryzowane"));
    const auto rows = CornerRows(*ui);
    const std::array<QLabel*, CDeviceConf::BoundaryCount> rowLabels = {ui->LRowN, ui->LRowS,
                                                                       ui->LRowW, ui->LRowE};
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString row = CornerRowName(static_cast<int>(i));
        rows[i].degrees->setAccessibleName(row + QStringLiteral(" stopnie"));
        rows[i].minutes->setAccessibleName(row + QStringLiteral(" minuty"));
        rows[i].seconds->setAccessibleName(row + QStringLiteral(" sekundy"));
        // On Linux a list is announced by its current item, whatever name it has: the row label
        // and the description say which row it belongs to.
        const QString hemisphere = row + QString::fromUtf8(" półkula");
        rows[i].direction->setAccessibleName(hemisphere);
        rows[i].direction->setAccessibleDescription(hemisphere);
        rowLabels.at(i)->setBuddy(rows[i].direction);
    }
}

void TFMain::ConnectHandlers() {
    const struct {
        QObject* control; // a menu item or a button
        void (TFMain::*handler)();
    } items[] = {
        {ui->MMMainConnect, &TFMain::MMMainConnectClick},
        {ui->MMMainDisconnect, &TFMain::MMMainDisconnectClick},
        {ui->MMMainExit, &TFMain::MMMainExitClick},
        {ui->MMMainRead, &TFMain::MMMainReadClick},
        {ui->MMMainWrite, &TFMain::MMMainWriteClick},
        {ui->MMMainSave, &TFMain::MMMainSaveClick},
        {ui->MMMainSetPassword, &TFMain::MMMainSetPasswordClick},
        {ui->MMMainSetDeviceTransmissionParams, &TFMain::MMMainSetDeviceTransmissionParamsClick},
        {ui->MMMainProperties, &TFMain::MMMainPropertiesClick},
        {ui->BBSave, &TFMain::MMMainWriteClick},
        {ui->BBLoad, &TFMain::MMMainReadClick},
        {ui->SBAddNumber, &TFMain::SBAddNumberClick},
        {ui->SBDeleteNumber, &TFMain::SBDeleteNumberClick},
    };
    for (const auto& item : items) {
        const auto dispatch = [this, handler = item.handler] { Dispatch(handler); };
        if (auto* action = qobject_cast<QAction*>(item.control))
            connect(action, &QAction::triggered, this, dispatch);
        else
            connect(static_cast<QAbstractButton*>(item.control), &QAbstractButton::clicked, this,
                    dispatch);
    }
}

// Modality keeps the mouse and the keys away from the window while one of its commands has an
// exchange or a dialog up, but an accessibility action still presses its menu items and
// buttons: such a call is dropped here, and so is every call once the program is stopping.
void TFMain::Dispatch(void (TFMain::*handler)()) {
    if (commandRunning || TerminationSignals::Requested())
        return;
    const QScopedValueRollback running(commandRunning, true);
    (this->*handler)();
}

// The designed client area is a minimum: with a larger font the window grows instead of
// clipping captions, and then keeps that size.
void TFMain::FixSize() {
    ensurePolished();
    // Hints cached while the controls were still being set up would size the window wrongly.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()));
}

void TFMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred)
        return;
    centred = true;
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
}

void TFMain::SetConnectedState(bool connected) {
    ui->BBSave->setEnabled(connected);
    ui->BBLoad->setEnabled(connected);
    ui->MMMainConnect->setEnabled(!connected);
    ui->MMMainDisconnect->setEnabled(connected);
    ui->MMMainRead->setEnabled(connected);
    ui->MMMainWrite->setEnabled(connected);
    ui->MMMainSave->setEnabled(connected);
    ui->MMMainSetPassword->setEnabled(connected);
    ui->MMMainSetDeviceTransmissionParams->setEnabled(connected);
    ui->MMMainProperties->setEnabled(!connected);
}

// Adding a line to the page costs a hundred microseconds and more. A worker waits for its
// hand-over, and hands over the next command's line right after a reply's: the lines are kept and
// go onto the page together a moment later, while the worker waits on the line.
void TFMain::AppendLine(const std::string& line) {
    pendingLines.append(platform::FromCp1250(line));
    if (!logFlush.isActive())
        logFlush.start();
}

// A reply arrives with its CR LF, which the page takes as one line break: the empty line after
// each reply.
void TFMain::FlushLog() {
    logFlush.stop();
    if (pendingLines.isEmpty())
        return;
    ui->Memo1->appendPlainText(pendingLines.join(QLatin1Char('\n')));
    pendingLines.clear();
}

bool TFMain::RunTask(uint8_t task) {
    // A stop request ends the program: a flow under way goes on to no further task.
    if (TerminationSignals::Requested())
        return false;
    TFContact dialog(this, task, manager.get());
    dialog.exec();
    FlushLog();
    return dialog.succeeded;
}

void TFMain::MMMainConnectClick() {
    if (!manager->Connect()) {
        QString text = QString::fromUtf8("Nie udało się otworzyć portu szeregowego ") +
                       platform::FromCp1250(manager->Options().port) + QStringLiteral(".");
        const QString why = PortFailureText(manager->PortFailure());
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        platform::ShowMessage(text, title, platform::BoxOk | platform::BoxIconError);
        return;
    }
    if (RunTask(ctLogin)) {
        SetConnectedState(true);
        MMMainReadClick();
        return;
    }
    manager->Disconnect();
    QString message = QString::fromUtf8("Nie udało się zalogować do urządzenia.");
    if (manager->LoginRefused() && manager->PasswordChanged())
        message += QString::fromUtf8("\nJeśli nowego hasła nie zapisano trwale, urządzenie może "
                                     "nadal mieć poprzednie hasło.");
    platform::ShowMessage(message, title, platform::BoxOk | platform::BoxIconError);
}

void TFMain::MMMainDisconnectClick() {
    if (manager->IsModified()) {
        const QString question =
            QString::fromUtf8("Konfiguracja urządzenia została zmieniona w programie.\n") +
            QString(8, QLatin1Char(' ')) + QString(8, QLatin1Char('\t')) +
            QString::fromUtf8("Czy na pewno chcesz się rozłączyć i porzucić wprowadzone zmiany?");
        if (platform::ShowMessage(question, title,
                                  platform::BoxYesNo | platform::BoxIconQuestion) !=
            platform::AnswerYes)
            return;
    }
    RunTask(ctLogout);
    manager->Disconnect();
    SetConnectedState(false);
}

void TFMain::MMMainExitClick() {
    close();
}

void TFMain::MMMainReadClick() {
    RunTask(ctRead);
    ConfToForm();
}

void TFMain::MMMainWriteClick() {
    QString errorText;
    if (FormToConf(errorText))
        RunTask(ctWrite);
    else
        platform::ShowMessage(errorText, title, platform::BoxOk | platform::BoxIconError);
}

void TFMain::MMMainSaveClick() {
    RunTask(ctSave);
}

void TFMain::MMMainSetPasswordClick() {
    TFSetPassword dialog(this, manager.get());
    dialog.exec();
}

void TFMain::MMMainSetDeviceTransmissionParamsClick() {
    TFDeviceSetTransmissionParams dialog(this, manager.get());
    dialog.exec();
}

void TFMain::MMMainPropertiesClick() {
    TFProperties dialog(this, manager.get());
    dialog.exec();
}

void TFMain::SBAddNumberClick() {
    if (ui->LVNumbers->topLevelItemCount() >= maxNumbers) {
        platform::ShowMessage(QString::fromUtf8("Możesz posiadać do 3 numerów autoryzowanych."),
                              title, platform::BoxOk | platform::BoxIconError);
        return;
    }
    if (FAddNumber->exec() != ModalDialog::mrOk)
        return;
    AddNumberItem(FAddNumber->Number(), false);
}

void TFMain::SBDeleteNumberClick() {
    const QList<QTreeWidgetItem*> selected = ui->LVNumbers->selectedItems();
    if (selected.isEmpty())
        return;
    delete ui->LVNumbers->takeTopLevelItem(ui->LVNumbers->indexOfTopLevelItem(selected.first()));
}

void TFMain::AddNumberItem(const QString& number, bool checked) {
    auto* item = new QTreeWidgetItem(ui->LVNumbers, QStringList{number});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // An empty slot shows blanks, which a screen reader would not read at all.
    if (number.trimmed().isEmpty())
        item->setData(0, Qt::AccessibleTextRole, QString::fromUtf8("Pusty numer"));
}

void TFMain::ConfToForm() {
    const CDeviceConf conf = manager->EditConf();
    const auto rows = CornerRows(*ui);
    for (size_t i = 0; i < rows.size(); ++i) {
        const CBoundary& corner = *conf.boundaries.at(i);
        rows[i].degrees->setText(QString::number(corner.degrees));
        rows[i].minutes->setText(QString::number(corner.minutes));
        rows[i].seconds->setText(platform::FromCp1250(
            platform::DoubleToText(corner.seconds, 3, platform::DecimalSeparator())));
        rows[i].direction->setCurrentIndex(corner.direction == rows[i].item0 ? 0 : 1);
    }
    ui->ETimeHole->setText(QString::number(conf.timeHole));
    ui->LVNumbers->clear();
    for (int slot = 0; slot < maxNumbers; ++slot)
        AddNumberItem(platform::FromCp1250(conf.numbers.at(slot)), conf.numberFlags.at(slot) != 0);
    for (const MaskBox& mask : MaskBoxes(*ui))
        mask.box->setChecked((conf.notifyMask & mask.bit) != 0);
}

bool TFMain::FormToConf(QString& errorText) {
    CDeviceConf conf = manager->EditConf();
    const auto rows = CornerRows(*ui);
    for (size_t i = 0; i < rows.size(); ++i) {
        CBoundary& corner = *conf.boundaries.at(i);
        if (!ToInt(rows[i].degrees, corner.degrees) || !ToInt(rows[i].minutes, corner.minutes) ||
            !ToDouble(rows[i].seconds, corner.seconds)) {
            errorText = ConversionMessage();
            return false;
        }
        corner.direction = rows[i].direction->currentIndex() == 0 ? rows[i].item0 : rows[i].item1;
    }
    if (!ToInt(ui->ETimeHole, conf.timeHole)) {
        errorText = ConversionMessage();
        return false;
    }
    const int listed = std::min(ui->LVNumbers->topLevelItemCount(), maxNumbers);
    for (int slot = 0; slot < maxNumbers; ++slot) {
        if (slot < listed) {
            const QTreeWidgetItem* item = ui->LVNumbers->topLevelItem(slot);
            conf.numbers.at(slot) = platform::ToCp1250(item->text(0));
            conf.numberFlags.at(slot) = item->checkState(0) == Qt::Checked ? 1 : 0;
        } else {
            conf.numbers.at(slot) = CDeviceConf::EmptyNumber;
        }
    }
    conf.notifyMask = 0;
    for (const MaskBox& mask : MaskBoxes(*ui))
        if (mask.box->isChecked())
            conf.notifyMask |= mask.bit;
    if (manager->SetConf(conf))
        return true;
    errorText = ConfRefusalReason(conf);
    return false;
}
