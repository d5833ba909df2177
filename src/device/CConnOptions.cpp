// The default login password comes from the build, so that it lives in exactly one place.
#include "CConnOptions.h"

const std::string& CConnOptions::DefaultPassword() {
    static const std::string password = NUVAR_DEFAULT_LOGIN_PASSWORD;
    return password;
}
