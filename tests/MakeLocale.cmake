# Makes pl_PL.UTF-8 in LOCALE_DIR with LOCALEDEF, unless an earlier run made it.
if(EXISTS ${LOCALE_DIR}/pl_PL.UTF-8/LC_NUMERIC)
  return()
endif()
file(MAKE_DIRECTORY ${LOCALE_DIR})
execute_process(COMMAND ${LOCALEDEF} -i pl_PL -f UTF-8 ${LOCALE_DIR}/pl_PL.UTF-8
  RESULT_VARIABLE result)
# localedef gives 1 for warnings about the locale's sources, with the locale made all the same.
if(NOT EXISTS ${LOCALE_DIR}/pl_PL.UTF-8/LC_NUMERIC)
  message(FATAL_ERROR "localedef made no pl_PL.UTF-8 (result ${result}); is package locales installed?")
endif()
