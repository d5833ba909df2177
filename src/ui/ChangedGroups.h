// The groups of settings in which the edited configuration differs from the device's, as the
// disconnect question names them.
#pragma once

#include <QString>

class CDeviceConf;

// "Zmieniono: numery, czas i region.", or an empty text when no group differs.
QString ChangedGroupsLine(const CDeviceConf& deviceConf, const CDeviceConf& editConf);
