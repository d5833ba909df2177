// Field-by-field comparison of configuration records, a row of settings at a time.
#pragma once

#include "device/CDeviceConf.h"

namespace conf_compare {

bool SameFlags(const CDeviceConf& a, const CDeviceConf& b);
bool SameCorner(const CDeviceConf& a, const CDeviceConf& b, int index);
bool SameMask(const CDeviceConf& a, const CDeviceConf& b);
bool SameNumber(const CDeviceConf& a, const CDeviceConf& b, int index);
bool SameTime(const CDeviceConf& a, const CDeviceConf& b);
bool SameTransmission(const CDeviceConf& a, const CDeviceConf& b);
bool SamePassword(const CDeviceConf& a, const CDeviceConf& b);
// Every field but the password.
bool SameSettings(const CDeviceConf& a, const CDeviceConf& b);
bool SameConf(const CDeviceConf& a, const CDeviceConf& b);

} // namespace conf_compare
