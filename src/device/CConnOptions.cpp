#include "device/CConnOptions.h"

#include "device/DeviceRules.h"

// NUVAR_DEFAULT_LOGIN_PASSWORD is the build setting of that name.
static_assert(sizeof(NUVAR_DEFAULT_LOGIN_PASSWORD) - 1 <= MaxPasswordLength,
              "the default login password is longer than the device takes");

const std::string& CConnOptions::DefaultPassword() {
    static const std::string password = NUVAR_DEFAULT_LOGIN_PASSWORD;
    return password;
}
