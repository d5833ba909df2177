# What a release ships is hardened as a distribution builds its packages: checked libc calls,
# stack protector, relocations read-only and bound at start, position-independent programs. Only
# in Release builds of ELF programs: the sanitizers and the debugger want the code as written, and
# the Windows linker knows none of these options.
include(CheckPIESupported)

if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
   AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # A compiler that fortifies by itself would warn about the redefinition.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
    -fstack-clash-protection)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
