#include "device/CConnOptions.h"

// A build may name another default password.
#ifndef NUVAR_DEFAULT_LOGIN_PASSWORD
#define NUVAR_DEFAULT_LOGIN_PASSWORD "pilo"
#endif

const std::string& CConnOptions::DefaultPassword() {
    static const std::string password = NUVAR_DEFAULT_LOGIN_PASSWORD;
    return password;
}
