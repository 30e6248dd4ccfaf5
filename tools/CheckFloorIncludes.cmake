# Fails when a source includes a file by a quoted path that climbs out of its folder
# ("../shell/ZQCApp.h"). A quoted include is looked for first beside the including file, which the
# floors' include roots cannot stop, so such a path would reach a floor above the file's own.
# LIST names a file that lists the sources to scan, one a line; STAMP is touched when none does.
file(STRINGS ${LIST} sources)
set(found "")
foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*/)?\\.\\./")
    foreach(line ${lines})
        string(STRIP "${line}" line)
        string(APPEND found "  ${source}: ${line}\n")
    endforeach()
endforeach()
if(NOT found STREQUAL "")
    message(FATAL_ERROR "Includes climb out of their folder; include from the floor's root instead:\n${found}")
endif()
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
