// The main window's flows (connect, read, write, save, disconnect), its enabled states, and the
// transfer between the settings pages and the manager's edited configuration.
#include "ui/FormMain.h"

#include "AccessibleName.h"
#include "AltLetterFilter.h"
#include "ChangeMarks.h"
#include "ChangedGroups.h"
#include "ConfRefusal.h"
#include "FieldWidth.h"
#include "LogFile.h"
#include "PageControls.h"
#include "PortFailureText.h"
#include "ProfileCommands.h"
#include "ShownConf.h"
#include "TerminationSignals.h"
#include "device/DeviceRules.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"
#include "platform/DecimalSeparator.h"
#include "platform/MessageBox.h"
#include "platform/NumberText.h"
#include "platform/qt/FocusReturn.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtPictures.h"
#include "platform/qt/QtSynchronize.h"
#include "platform/qt/QtText.h"
#include "ui/FormAddNumber.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"
#include "ui/RegionMapWindow.h"
#include "ui_FormMain.h"
#include "ui_LogPage.h"
#include "ui_RegionPage.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QWindow>
#include <array>
#include <initializer_list>

TFMain* FMain = nullptr;

namespace {
const QString title = QStringLiteral("Nuvar - Konfigurator");
constexpr int maxNumbers = CDeviceConf::NumberCount;

QString ConversionMessage() {
    return QString::fromUtf8("Jedna z wartości liczbowych nie jest poprawną liczbą.\n"
                             "Poprawna wartość powinna zawierać cyfry oraz ewentualnie znak '") +
           QChar::fromLatin1(platform::DecimalSeparator()) +
           QString::fromUtf8("' do oddzielenia części ułamkowej.");
}

// One of the program's own pictures, in each size it comes in.
QIcon Picture(const QString& name, std::initializer_list<int> sizes) {
    return platform::PictureInSizes(
        QStringLiteral(":/pictures/") + name + QStringLiteral("-%1.png"), sizes);
}

// The nearest control before `widget` in the focus chain that Tab stops at.
QWidget* TabStopBefore(QWidget* widget) {
    QWidget* before = widget->previousInFocusChain();
    while (before != widget && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    return before;
}

// The seconds of a corner as the page shows them, with the three decimals the device keeps.
QString LongestSeconds() {
    return platform::FromCp1250(platform::DoubleToText(59.999, 3, platform::DecimalSeparator()));
}

bool ToInt(const QLineEdit* edit, int32_t& value) {
    return platform::TextToInt(platform::ToCp1250(edit->text()), value);
}

bool ToDouble(const QLineEdit* edit, double& value) {
    return platform::TextToDouble(platform::ToCp1250(edit->text()), platform::DecimalSeparator(),
                                  value);
}
} // namespace

TFMain::TFMain(QWidget* owner)
    : QMainWindow(owner), ui(std::make_unique<Ui::FMain>()),
      changeMarks(std::make_unique<ChangeMarks>(*this)),
      profile(std::make_unique<ProfileCommands>(*this)), logFile(std::make_unique<LogFile>(*this)) {
    ui->setupUi(this);
    AltLetterFilter::Install();
    SetUpControls();
    SetUpPictures();
    SetUpAccessibleNames();
    ConnectHandlers();
    FixSize();
    connect(ui->PCMain, &QTabWidget::currentChanged, this, &TFMain::BuildShownPage);
    logFlush.setSingleShot(true);
    logFlush.setInterval(platform::ShownAfterHandOverMs);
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
    QTreeWidget* list = ui->LVNumbers;
    list->header()->setSectionsClickable(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->PBottom->setMaximumHeight(QWIDGETSIZE_MAX);
    FitListAndCount();
    FieldWidth::Fit(ui->ETimeHole, QString::number(MaxTimeHole));
}

// Exactly the three slots the device has, measured on a row of the longest number with its
// check box, and two lines for the count under the pages; measured again when the font changes.
void TFMain::FitListAndCount() {
    QTreeWidget* list = ui->LVNumbers;
    auto* probe = new QTreeWidgetItem(list, QStringList{QString(NumberLength, QLatin1Char('8'))});
    probe->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    probe->setCheckState(0, Qt::Checked);
    const QSize row =
        list->sizeHintForIndex(list->model()->index(list->indexOfTopLevelItem(probe), 0));
    delete probe;
    const int frame = 2 * list->frameWidth();
    list->setFixedSize(row.width() + frame + 16, maxNumbers * row.height() + frame + 2);
    // The count of changed fields under the pages may take two lines; with a large font the
    // bottom panel grows to hold them.
    ui->LChanges->setMinimumHeight(2 * ui->LChanges->fontMetrics().lineSpacing());
}

void TFMain::SetUpPictures() {
    ui->SBAddNumber->setIcon(Picture(QStringLiteral("add-number"), {16, 24, 32, 48}));
    ui->SBDeleteNumber->setIcon(Picture(QStringLiteral("delete-number"), {16, 24, 32, 48}));
    ui->BBSave->setIcon(Picture(QStringLiteral("save-settings"), {16, 24, 32, 48}));
    ui->BBLoad->setIcon(Picture(QStringLiteral("read-settings"), {16, 24, 32, 48}));
}

void TFMain::SetUpAccessibleNames() {
    ui->LVNumbers->setAccessibleName(QString::fromUtf8("Numery autoryzowane"));
    // The page tabs are a Tab stop of their own, between the buttons and the first page's
    // controls; the page control hands its focus to them. Qt announces the tab bar by its current
    // tab, the page control by this name.
    for (QWidget* pages : std::initializer_list<QWidget*>{ui->PCMain, ui->PCMain->tabBar()})
        pages->setAccessibleName(QStringLiteral("Strony"));
}

Ui::LogPage& TFMain::LogPage() {
    FlushLog();
    if (!logPage)
        BuildLogPage();
    return *logPage;
}

void TFMain::BuildLogPage() {
    logPage = std::make_unique<Ui::LogPage>();
    logPage->setupUi(ui->TSLog);
    QPlainTextEdit* log = logPage->Memo1;
    log->setAccessibleName(QStringLiteral("Log"));
    // A reply with no space in it is as long as the device makes it, and breaking such a line at
    // word boundaries takes time that grows with its square: the log breaks lines anywhere.
    log->setWordWrapMode(QTextOption::WrapAnywhere);
    // Replies are columns of fields: they line up only in a fixed-width font.
    log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab goes from the page tabs to the log, before the controls of the other pages.
    QWidget::setTabOrder(TabStopBefore(ui->CBIntoLocalConf), log);
    LogFile::AddToContextMenu(log, ui->MMMainSaveLog);
    PageBuilt(ui->TSLog);
}

Ui::RegionPage& TFMain::RegionPage() {
    if (regionPage)
        return *regionPage;
    regionPage = std::make_unique<Ui::RegionPage>();
    Ui::RegionPage& page = *regionPage;
    page.setupUi(ui->TSRegion);
    const auto rows = CornerRows(page);
    // Tab goes on from the page before, row by row.
    QWidget* previous = ui->ETimeHole;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CornerRow& controls = rows[i];
        // Every row as wide as the longitude's, so that the columns line up.
        FieldWidth::Fit(controls.degrees, QString::number(MaxLongitudeDegrees));
        FieldWidth::Fit(controls.minutes, QStringLiteral("59"));
        FieldWidth::Fit(controls.seconds, LongestSeconds());
        const QString row = CornerRowName(static_cast<int>(i));
        controls.degrees->setAccessibleName(row + QStringLiteral(" stopnie"));
        controls.minutes->setAccessibleName(row + QStringLiteral(" minuty"));
        controls.seconds->setAccessibleName(row + QStringLiteral(" sekundy"));
        // On Linux a list is announced by its current item, whatever name it has: the row label
        // and the description say which row it belongs to.
        const QString hemisphere = row + QString::fromUtf8(" półkula");
        SetAccessibleName(controls.direction, hemisphere);
        controls.direction->setAccessibleDescription(hemisphere);
        controls.label->setBuddy(controls.direction);
        for (QWidget* next : std::initializer_list<QWidget*>{
                 controls.degrees, controls.minutes, controls.seconds, controls.direction}) {
            QWidget::setTabOrder(previous, next);
            previous = next;
        }
    }
    QWidget::setTabOrder(previous, page.BShowMap);
    connect(page.BShowMap, &QPushButton::clicked, this, &TFMain::BShowMapClick);
    PageBuilt(ui->TSRegion);
    return page;
}

// Controls made on a page already in view show at once, not at the next pass of the event loop;
// the window grows if the page needs more room than the others.
void TFMain::PageBuilt(QWidget* page) {
    if (page->isVisible())
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->show();
    FixSize();
}

void TFMain::BuildShownPage() {
    const QWidget* shown = ui->PCMain->currentWidget();
    if (shown == ui->TSLog)
        LogPage();
    else if (shown == ui->TSRegion)
        RegionPage();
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
        {ui->MMMainExport, &TFMain::MMMainExportClick},
        {ui->MMMainImport, &TFMain::MMMainImportClick},
        {ui->MMMainSaveLog, &TFMain::MMMainSaveLogClick},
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
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()).expandedTo(size()));
}

// A desktop's font can change while the program runs: the fields have measured themselves again
// by then, and the window grows to fit them once every control has the new font.
void TFMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::FontChange && event->type() != QEvent::StyleChange)
        return;
    FitListAndCount();
    QMetaObject::invokeMethod(this, &TFMain::FixSize, Qt::QueuedConnection);
}

void TFMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred)
        return;
    centred = true;
    if (QWindow* shown = windowHandle())
        shown->installEventFilter(this);
    const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (where == nullptr)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        // Queued, so it runs once the expose event has painted the window.
        QMetaObject::invokeMethod(this, &TFMain::AfterFirstPaint, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The window system shows the icon on the frame and in the task bar, not in the window itself.
// The pages not in view are ready before the user can ask for them or start a command.
void TFMain::AfterFirstPaint() {
    setWindowIcon(Picture(QStringLiteral("nuvar-konfigurator"), {16, 24, 32, 48, 64, 128, 256}));
    LogPage();
    RegionPage();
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
    ui->MMMainImport->setEnabled(connected);
}

// Adding a line lays out and paints the page. A worker waits for its hand-over, and hands over the
// next command's line right after a reply's: the lines are kept and go onto the page together a
// moment later, while the worker waits on the line.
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
    if (!logPage)
        BuildLogPage();
    logPage->Memo1->appendPlainText(pendingLines.join(QLatin1Char('\n')));
    pendingLines.clear();
}

bool TFMain::RunTask(uint8_t task) {
    // A stop request ends the program: a flow under way goes on to no further task.
    if (TerminationSignals::Requested())
        return false;
    const platform::FocusReturn focus(this);
    if (contact)
        contact->ForTask(task);
    else
        contact = std::make_unique<TFContact>(this, task, manager.get());
    const bool succeeded = contact->Run();
    FlushLog();
    changeMarks->Rebase();
    // A device that went away took the connection with it: nothing is left to ask or send.
    if (manager->DeviceGone() && manager->IsConnected()) {
        manager->Disconnect();
        SetConnectedState(false);
    }
    return succeeded;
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
        // The read can find that the login's answer belonged to something else.
        if (manager->IsLoggedIn())
            return;
        SetConnectedState(false);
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
            QString::fromUtf8("Czy na pewno chcesz się rozłączyć i porzucić wprowadzone zmiany?") +
            u'\n' + ChangedGroupsLine(manager->DeviceConf(), manager->EditConf());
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
    const bool read = RunTask(ctRead);
    ConfToForm();
    if (read)
        ReadCompleted();
}

// What the device holds is known: the pages can be compared with it and exported.
void TFMain::ReadCompleted() {
    ui->MMMainExport->setEnabled(true);
    changeMarks->Start();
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

void TFMain::MMMainExportClick() {
    profile->Export();
}

void TFMain::MMMainImportClick() {
    profile->Import();
}

void TFMain::MMMainSaveLogClick() {
    logFile->Save();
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

void TFMain::BShowMapClick() {
    if (regionMap == nullptr) {
        regionMap = new RegionMapWindow(this, RegionPage());
        // The quit key in the map window too: a window shortcut, so a modal dialog still takes it.
        regionMap->addAction(ui->MMMainExit);
    }
    regionMap->show();
    regionMap->raise();
    regionMap->activateWindow();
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
    ShowOnPages(manager->EditConf());
}

void TFMain::ShowOnPages(const CDeviceConf& conf) {
    const ShownConf shown = ShownConf::Of(conf);
    const auto rows = CornerRows(RegionPage());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].degrees->setText(shown.corners.at(i).degrees);
        rows[i].minutes->setText(shown.corners.at(i).minutes);
        rows[i].seconds->setText(shown.corners.at(i).seconds);
        rows[i].direction->setCurrentIndex(shown.corners.at(i).hemisphere);
    }
    ui->ETimeHole->setText(shown.timeHole);
    ui->LVNumbers->clear();
    for (const ShownConf::Number& number : shown.numbers)
        AddNumberItem(number.caption, number.checked);
    for (const MaskBox& mask : MaskBoxes(*ui))
        mask.box->setChecked((shown.notify & mask.bit) != 0);
}

bool TFMain::FormToConf(QString& errorText) {
    CDeviceConf conf = manager->EditConf();
    if (!PagesToConf(conf, errorText))
        return false;
    if (manager->SetConf(conf))
        return true;
    errorText = ConfRefusalReason(conf);
    return false;
}

bool TFMain::PagesToConf(CDeviceConf& conf, QString& errorText) {
    const auto rows = CornerRows(RegionPage());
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
    return true;
}
