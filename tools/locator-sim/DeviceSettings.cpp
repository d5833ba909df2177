// A new device answers to the password the program logs in with until the user changes it.
#include "DeviceSettings.h"

#include "CConnOptions.h"

namespace sim {

DeviceSettings::DeviceSettings() : password(CConnOptions::DefaultPassword()) {}

} // namespace sim
