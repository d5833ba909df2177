# Every target of the project's own calls this: the language standard, and strict warnings, which
# are errors with NUVAR_WERROR.
function(nuvar_warnings target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${NUVAR_WERROR})
endfunction()
