// The rules an edited configuration must pass; each answers only yes or no.
#pragma once

#include "CBoundary.h"
#include "CConnOptions.h"
#include "CDeviceConf.h"

#include <string>

bool CheckTransmission(uint8_t stopBits, int32_t baudRate);
bool CheckTransmission(const CConnOptions& options);
bool CheckNumber(const std::string& number);
bool CheckBoundary(const CBoundary& boundary, bool asLatitude);
bool CheckConf(const CDeviceConf& conf);
// True at the first difference in a compared field (time, mask, numbers and flags, corners).
bool IsModified(const CDeviceConf& deviceConf, const CDeviceConf& editConf);
