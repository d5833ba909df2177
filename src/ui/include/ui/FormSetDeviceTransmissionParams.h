// The dialog in which the user changes the parity, stop bits and baud rate that the device itself
// uses, held in the edited configuration.
#pragma once

#include "ui/ModalDialog.h"

#include <memory>

class CDeviceConf;
class CManager;

namespace Ui {
class TFDeviceSetTransmissionParams;
}

class TFDeviceSetTransmissionParams : public ModalDialog {
    Q_OBJECT

public:
    TFDeviceSetTransmissionParams(QWidget* owner, CManager* manager);
    ~TFDeviceSetTransmissionParams() override;

protected:
    void FormShow() override;
    void OkClick() override { BBOKClick(); }

private:
    void BBOKClick();
    QString RefusalReason(const CDeviceConf& conf) const;

    std::unique_ptr<Ui::TFDeviceSetTransmissionParams> ui;
    CManager* manager;
};
