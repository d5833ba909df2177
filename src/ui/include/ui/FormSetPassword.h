// The dialog in which the user changes the device password held in the edited configuration.
#pragma once

#include "ui/ModalDialog.h"

#include <memory>

class CManager;

namespace Ui {
class TFSetPassword;
}

class TFSetPassword : public ModalDialog {
    Q_OBJECT

public:
    TFSetPassword(QWidget* owner, CManager* manager);
    ~TFSetPassword() override;

protected:
    void FormShow() override;
    void OkClick() override { BitBtn2Click(); }

private:
    void BitBtn2Click();

    std::unique_ptr<Ui::TFSetPassword> ui;
    CManager* manager;
};
