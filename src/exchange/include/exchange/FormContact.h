// The modal progress dialog of one device task: starts the worker, shows its progress, lets the
// user ask it to stop, and closes once the worker has ended.
#pragma once

#include "exchange/CContactThread.h"
#include "exchange/CProgressBarAdapter.h"

#include <QDialog>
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

    std::unique_ptr<Ui::FContact> ui;
    CManager* manager;
    uint8_t task;
    std::unique_ptr<CContactThread> thread;
    QTimer TTimer;
    std::unique_ptr<CProgressBarAdapter> progressBar;
    bool formShown = false;
};
