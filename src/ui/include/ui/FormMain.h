// The main window: the menu and buttons of every action, the log page and the two settings pages,
// and the one device manager of the run. The pages not shown at start are built after the first
// paint, or when first shown or used if that comes sooner.
#pragma once

#include "device/Cmanager.h"
#include "device/ILogSink.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace Ui {
class FMain;
class LogPage;
class RegionPage;
} // namespace Ui

class ChangeMarks;
class LogFile;
class ProfileCommands;
class RegionMapWindow;
class TFContact;

class TFMain : public QMainWindow, public ILogSink {
    Q_OBJECT

public:
    explicit TFMain(QWidget* owner = nullptr);
    ~TFMain() override;

    void SetConnectedState(bool connected);
    void ConfToForm();
    bool FormToConf(QString& errorText);
    // Shows `conf` on the pages as ConfToForm shows editConf.
    void ShowOnPages(const CDeviceConf& conf);
    // Takes the pages into `conf` with FormToConf's conversions, without its check or commit.
    bool PagesToConf(CDeviceConf& conf, QString& errorText);

    void AppendLine(const std::string& line) override;
    // Puts the lines appended since the last flush onto the log page; the event loop does it too.
    void FlushLog();

    CManager& Manager() { return *manager; }
    Ui::FMain& Form() { return *ui; }
    // The controls of the log page, with every line so far, and of the region page; each page is
    // built first if it is not yet.
    Ui::LogPage& LogPage();
    Ui::RegionPage& RegionPage();

public slots:
    void MMMainConnectClick();
    void MMMainDisconnectClick();
    void MMMainExitClick();
    void MMMainReadClick();
    void MMMainWriteClick();
    void MMMainSaveClick();
    void MMMainSetPasswordClick();
    void MMMainSetDeviceTransmissionParamsClick();
    void MMMainPropertiesClick();
    void SBAddNumberClick();
    void SBDeleteNumberClick();
    void MMMainExportClick();
    void MMMainImportClick();
    void MMMainSaveLogClick();
    // Opens the region's map beside the window, or brings it to the front.
    void BShowMapClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpControls();
    void FitListAndCount();
    void SetUpPictures();
    void SetUpAccessibleNames();
    void BuildLogPage();
    void PageBuilt(QWidget* page);
    void BuildShownPage();
    void AfterFirstPaint();
    void ConnectHandlers();
    void Dispatch(void (TFMain::*handler)());
    void FixSize();
    bool RunTask(uint8_t task);
    void AddNumberItem(const QString& number, bool checked);
    void ReadCompleted();

    std::unique_ptr<Ui::FMain> ui;
    std::unique_ptr<Ui::LogPage> logPage;
    std::unique_ptr<Ui::RegionPage> regionPage;
    std::unique_ptr<CManager> manager;
    std::unique_ptr<ChangeMarks> changeMarks;
    std::unique_ptr<ProfileCommands> profile;
    std::unique_ptr<LogFile> logFile;
    std::unique_ptr<TFContact> contact;   // built at the first task, shown again for the next ones
    RegionMapWindow* regionMap = nullptr; // made when first asked for, a child of the window
    QStringList pendingLines;
    QTimer logFlush;
    bool centred = false;
    bool commandRunning = false;
};

// The program's main window; set by the program's start-up.
extern TFMain* FMain;
