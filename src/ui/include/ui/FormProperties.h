// The dialog in which the user chooses how the program reaches the device: the serial port, its
// line parameters and the login password.
#pragma once

#include "ui/ModalDialog.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

class CConnOptions;
class CManager;
class QComboBox;

namespace Ui {
class TFProperties;
}

class TFProperties : public ModalDialog {
    Q_OBJECT

public:
    TFProperties(QWidget* owner, CManager* manager);
    ~TFProperties() override;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent* event) override;
    void OkClick() override { BBOKClick(); }

private:
    struct Port {
        QString name;
        QString device; // the item's tooltip and accessible description
    };

    void BBOKClick();
    static bool ReadPorts(std::vector<Port>& ports);
    static void SortPorts(std::vector<Port>& ports);
    void FillPorts();
    void RefreshPorts();
    void ShowPorts(const std::vector<Port>& ports);
    void DescribeChosenPort();
    void WatchPorts();
    void StopWatchingPorts();
    QString RefusalReason(const CConnOptions& options) const;

    std::unique_ptr<Ui::TFProperties> ui;
    CManager* manager;
    QFileSystemWatcher portWatcher;
    QTimer portChange;
    QTimer portPoll;
};
