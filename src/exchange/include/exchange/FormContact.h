// The modal progress dialog of a device task: starts the worker, shows its progress, lets the
// user ask it to stop, and closes once the worker has ended. Once closed, it can be readied for
// another task and shown again.
#pragma once

#include "exchange/CContactThread.h"
#include "exchange/CProgressBarAdapter.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

class CManager;
class QCloseEvent;
class QKeyEvent;
class QShowEvent;

namespace Ui {
class FContact;
}

class TFContact : public QDialog {
    Q_OBJECT

public:
    TFContact(QWidget* owner, uint8_t task, CManager* manager);
    ~TFContact() override;

    // Readies the closed dialog for `task`, as new.
    void ForTask(uint8_t task);
    // Shows the dialog until its task has ended, then lets the worker go; true when it succeeded.
    bool Run();

    bool succeeded = false;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void BBCancelClick();
    void TTimerTimer();

private:
    void FormShow();
    void FitToTexts();
    void ReleaseWorker();

    std::unique_ptr<Ui::FContact> ui;
    CManager* manager;
    uint8_t task;
    QString designedTitle;
    QSize designedSize;
    std::unique_ptr<CContactThread> thread;
    QTimer TTimer;
    std::unique_ptr<CProgressBarAdapter> progressBar;
    bool formShown = false;
};
