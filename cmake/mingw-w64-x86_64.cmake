# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, so std::thread works);
# tests run under wine through cmake/wine-test, which only starts wine inside the device-less
# sandbox of scripts/test-windows. For the program, point CMAKE_PREFIX_PATH at a Qt built for
# MinGW (scripts/build-windows-qt); without Qt, use -DNUVAR_BUILD_UI=OFF.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NUVAR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NUVAR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NUVAR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NUVAR_MINGW_PREFIX}-windres)

# The Qt given in CMAKE_PREFIX_PATH is a root of its own, or find_package would look for it
# below the MinGW root only.
set(CMAKE_FIND_ROOT_PATH /usr/${NUVAR_MINGW_PREFIX} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A Qt built for MinGW runs its moc, rcc and uic from the installed Qt of the same version.
if(NOT DEFINED QT_HOST_PATH AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt6CoreTools)
  set(QT_HOST_PATH /usr CACHE PATH "Qt whose tools a cross build runs")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()

# Without Qt the runtime is linked in, so the core's tests start under wine with nothing beside
# them. Qt's DLLs use the runtime's DLLs, and the program then uses the same ones, so that one
# C++ runtime serves the whole process.
if(DEFINED NUVAR_BUILD_UI AND NOT NUVAR_BUILD_UI)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test)
# Listing the tests needs wine; leave it to ctest so that building does not.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# The target has no installed GoogleTest; Debian's libgtest-dev ships its sources.
set(NUVAR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
