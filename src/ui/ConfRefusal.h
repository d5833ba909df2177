// The second line of a refusal: which setting the checks refused and what it may hold. The checks
// themselves only answer yes or no.
#pragma once

#include <QString>

class CDeviceConf;

// "N:", "S:", "W:", "E:": the labels of the region's rows, corner 0 to 3.
QString CornerRowName(int corner);

// The baud rates the device takes: "2400, 4800, ... 28800 lub 38400".
QString DeviceRateList();

// Why SetConf refuses `conf`, naming the first rule it breaks.
QString ConfRefusalReason(const CDeviceConf& conf);
