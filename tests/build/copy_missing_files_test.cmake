# The build's copy of the shipped languages: missing files are copied, writable; a file already
# in LANGUAGE is kept as the user left it.
# Usage: cmake -DSCRIPT=copy_missing_files.cmake -DSOURCE_DIR=lang -DWORK_DIR=scratch -P this
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/LANGUAGE")
file(WRITE "${WORK_DIR}/LANGUAGE/Deutsch.lng" "STR0 = Mine\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DTARGET_DIR=${WORK_DIR}/LANGUAGE
                        -DFILES=Deutsch.lng,Italiano.lng,Italiano.bmp -P ${SCRIPT}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the copy failed: ${result}")
endif()
file(READ "${WORK_DIR}/LANGUAGE/Deutsch.lng" kept)
if(NOT kept STREQUAL "STR0 = Mine\n")
  message(FATAL_ERROR "Deutsch.lng already in LANGUAGE was replaced")
endif()
foreach(name Italiano.lng Italiano.bmp)
  file(SHA256 "${SOURCE_DIR}/${name}" expected)
  if(NOT EXISTS "${WORK_DIR}/LANGUAGE/${name}")
    message(FATAL_ERROR "${name} was not copied")
  endif()
  file(SHA256 "${WORK_DIR}/LANGUAGE/${name}" copied)
  if(NOT copied STREQUAL expected)
    message(FATAL_ERROR "${name} differs from the shipped file")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
