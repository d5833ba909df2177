// The default login password comes from the build, so that it lives in exactly one place.
#include "CConnOptions.h"

const std::string CConnOptions::DefaultPassword = NUVAR_DEFAULT_LOGIN_PASSWORD;
