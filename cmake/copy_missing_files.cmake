# Copies each of FILES (comma-separated names) from SOURCE_DIR into TARGET_DIR unless a file of
# that name is already there: what the user put or changed in the program folder stays.
# Usage: cmake -DSOURCE_DIR=... -DTARGET_DIR=... -DFILES=a,b -P copy_missing_files.cmake
file(MAKE_DIRECTORY "${TARGET_DIR}")
string(REPLACE "," ";" names "${FILES}")
foreach(name IN LISTS names)
  if(NOT EXISTS "${TARGET_DIR}/${name}")
    # Writable copies: the options screen does not offer a read-only language file.
    file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${TARGET_DIR}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
