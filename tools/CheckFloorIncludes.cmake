# Fails when a source includes a file by a quoted path that climbs out of its folder
# ("../shell/ZQCApp.h"). A quoted include is looked for first beside the including file, which the
# floors' include roots cannot stop, so such a path would reach a floor above the file's own.
# LIST names a file that lists the sources to scan, one a line; STAMP is touched when none does.
# SEALED, when given, names a file that lists the sources that belong to the program, the tools or
# the benchmarks rather than to the tests: none of them may include the tests' helpers
# ("tests/support/..."), and none may include a test-only seam ("platform/testing/..."), whose
# hooks only the tests, and the sources of the floor that keeps them, may reach.

# Fails with the heading and every include of the listed sources whose quoted path matches.
function(refuse_includes list path_pattern heading)
    file(STRINGS ${list} sources)
    set(found "")
    foreach(source ${sources})
        file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"${path_pattern}")
        foreach(line ${lines})
            string(STRIP "${line}" line)
            string(APPEND found "  ${source}: ${line}\n")
        endforeach()
    endforeach()
    if(NOT found STREQUAL "")
        message(FATAL_ERROR "${heading}:\n${found}")
    endif()
endfunction()

refuse_includes(${LIST} "([^\"]*/)?\\.\\./" "Includes climb out of their folder; include from the floor's root instead")
if(DEFINED SEALED)
    refuse_includes(${SEALED} "(tests/|[^\"]*/testing/)" "Test helpers or test-only seams are included outside the tests")
endif()
if(DEFINED STAMP)
    file(TOUCH ${STAMP})
endif()
