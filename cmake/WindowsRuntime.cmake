# What a program built with MinGW against Qt needs beside it to start on Windows: Qt's DLLs, the
# platform and style plugins and the MinGW runtime DLLs. Copied into the build's bin/ (so the
# program and the test suites start there under wine) and installed with the program.

set(nuvar_mingw_runtime_names libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
set(NUVAR_MINGW_RUNTIME_DLLS "")
foreach(name ${nuvar_mingw_runtime_names})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${name} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  list(APPEND NUVAR_MINGW_RUNTIME_DLLS ${path})
endforeach()

# plugin target -> folder beside the program; offscreen only for the tests
set(nuvar_qt_plugins
  Qt6::QWindowsIntegrationPlugin platforms
  Qt6::QWindowsVistaStylePlugin styles
)
set(nuvar_qt_test_plugins Qt6::QOffscreenIntegrationPlugin platforms)

# Copies the runtime into the build's bin/: the programs and suites built there depend on it.
# Qt's test library goes too when the suites are built; it is not installed.
function(nuvar_add_windows_runtime_target)
  set(dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set(modules Qt6::Core Qt6::Gui Qt6::Widgets)
  if(TARGET Qt6::Test)
    list(APPEND modules Qt6::Test)
  endif()
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms ${dir}/styles)
  foreach(module ${modules})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:${module}> ${dir})
  endforeach()
  foreach(dll ${NUVAR_MINGW_RUNTIME_DLLS})
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${dir})
  endforeach()
  set(plugins ${nuvar_qt_plugins} ${nuvar_qt_test_plugins})
  while(plugins)
    list(POP_FRONT plugins plugin folder)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:${plugin}> ${dir}/${folder})
  endwhile()
  add_custom_target(nuvar_windows_runtime ${commands} VERBATIM)
endfunction()

# The program's folder as a user gets it: Qt, the plugins, Qt's Polish translation in
# translations/ and the runtime; the program and the licences are installed by their own rules.
function(nuvar_install_windows_runtime)
  install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    ${NUVAR_MINGW_RUNTIME_DLLS} DESTINATION .)
  set(plugins ${nuvar_qt_plugins})
  while(plugins)
    list(POP_FRONT plugins plugin folder)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
  endwhile()
  # From the host's qt6-translations-l10n: the translations do not depend on the platform.
  find_file(NUVAR_QTBASE_PL qtbase_pl.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH)
  if(NUVAR_QTBASE_PL)
    install(FILES ${NUVAR_QTBASE_PL} DESTINATION translations)
  else()
    message(WARNING "qtbase_pl.qm not found (Debian: qt6-translations-l10n); not installed")
  endif()
endfunction()
