// The controls of the region page's four corner rows, in the order of the record's corners.
#pragma once

#include "device/CDeviceConf.h"

#include <array>

class QComboBox;
class QLineEdit;

namespace Ui {
class RegionPage;
}

struct CornerRow {
    QLineEdit* degrees;
    QLineEdit* minutes;
    QLineEdit* seconds;
    QComboBox* direction;
    char item0; // the letter of the list's first item; the second item stands for the other one
    char item1;
};

std::array<CornerRow, CDeviceConf::BoundaryCount> CornerRows(Ui::RegionPage& ui);
