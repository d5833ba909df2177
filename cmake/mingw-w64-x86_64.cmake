# Cross build of the Qt-free core for 64-bit Windows with Debian's mingw-w64 (posix threads, so
# std::thread works), tests run under wine. Use with -DNUVAR_BUILD_UI=OFF.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NUVAR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUVAR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUVAR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NUVAR_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NUVAR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the test programs then start under wine without any mingw DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(NUVAR_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NUVAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUVAR_WINE})
endif()
# Listing the tests needs wine; leave it to ctest so that building does not.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The target has no installed GoogleTest; Debian's libgtest-dev ships its sources.
set(NUVAR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
