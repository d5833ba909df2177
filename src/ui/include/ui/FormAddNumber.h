// The dialog in which the user types one authorised telephone number, 11 digits beginning with 48.
#pragma once

#include "ui/ModalDialog.h"

#include <QString>
#include <memory>

namespace Ui {
class TFAddNumber;
}

class TFAddNumber : public ModalDialog {
    Q_OBJECT

public:
    explicit TFAddNumber(QWidget* owner);
    ~TFAddNumber() override;

    // The accepted number once exec() gave mrOk.
    QString Number() const;

protected:
    void FormShow() override;
    void OkClick() override { BitBtn1Click(); }

private:
    void BitBtn1Click();

    std::unique_ptr<Ui::TFAddNumber> ui;
};

// Created at start-up and reused for every number.
extern TFAddNumber* FAddNumber;
