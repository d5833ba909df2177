// The settings pages' controls as tables: each corner row's fields with their labels, and the
// check box of each notification bit.
#pragma once

#include "device/CDeviceConf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>

namespace Ui {
class FMain;
class RegionPage;
} // namespace Ui

struct CornerRow {
    QLabel* label; // "N:" and the like
    QLineEdit* degrees;
    QLineEdit* minutes;
    QLineEdit* seconds;
    std::array<QLabel*, 3> unitMarks; // after the degrees, the minutes and the seconds
    QComboBox* direction;
    char item0; // the letter of the list's first item; the second item stands for the other one
    char item1;
};

std::array<CornerRow, CDeviceConf::BoundaryCount> CornerRows(Ui::RegionPage& ui);

struct MaskBox {
    QCheckBox* box;
    uint16_t bit;
};

std::array<MaskBox, 9> MaskBoxes(Ui::FMain& ui);
