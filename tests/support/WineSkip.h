// A test that needs what a Windows program under wine cannot have (a port folder, a signal, a
// pseudo-terminal of its own) skips there and says why; elsewhere it runs.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define NUVAR_SKIP_UNDER_WINE(reason) GTEST_SKIP() << "under wine: " << reason
#else
#define NUVAR_SKIP_UNDER_WINE(reason) static_cast<void>(0)
#endif
