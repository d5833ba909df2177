// The dialog in which the user chooses how the program reaches the device: the serial port, its
// line parameters and the login password.
#pragma once

#include "ModalDialog.h"

#include <memory>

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
    void OkClick() override { BBOKClick(); }

private:
    void BBOKClick();
    void FillPorts();

    std::unique_ptr<Ui::TFProperties> ui;
    CManager* manager;
};
