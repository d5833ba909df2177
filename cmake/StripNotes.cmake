# Run by cpack before it packs: CPack strips the programs of their symbols only; a distribution's
# strip also drops the compilers' version notes, which nothing reads.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
if(programs)
  execute_process(COMMAND "${CPACK_NUVAR_STRIP}" --remove-section=.comment ${programs}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
