// A new device answers to the password the program logs in with until the user changes it.
#include "sim/DeviceSettings.h"

#include "device/CConnOptions.h"

namespace sim {

DeviceSettings::DeviceSettings() : password(CConnOptions::DefaultPassword()) {}

} // namespace sim
