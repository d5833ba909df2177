// The rules an edited configuration must pass; each answers only yes or no.
#pragma once

#include "device/CBoundary.h"
#include "device/CConnOptions.h"
#include "device/CDeviceConf.h"
#include "device/DeviceRules.h"

#include <cstddef>
#include <string>

bool CheckTransmission(uint8_t stopBits, int32_t baudRate);
bool CheckTransmission(const CConnOptions& options);
bool CheckNumber(const std::string& number);
bool CheckBoundary(const CBoundary& boundary, bool asLatitude);
bool CheckPassword(const std::string& password);
bool CheckTimeHole(int32_t timeHole);
bool CheckConf(const CDeviceConf& conf);

// Which rule of CheckConf fails first; index is the corner (0..3) or the number slot (0..2).
enum class ConfRule { None, Transmission, Boundary, Password, TimeHole, Number };
struct ConfFailure {
    ConfRule rule = ConfRule::None;
    int index = -1;
};
ConfFailure FirstConfFailure(const CDeviceConf& conf);

// True at the first difference in a compared field (time, mask, numbers and flags, corners).
bool IsModified(const CDeviceConf& deviceConf, const CDeviceConf& editConf);
