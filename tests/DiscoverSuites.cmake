# Run after a test program is linked: lists its tests and writes one ctest entry per test suite,
# so each suite costs one process start, labelled with the program's folder.
# Inputs: EXECUTABLE, OUTPUT (the ctest file to write), LABEL.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}): ${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with a dot (a comment may follow).
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND content
            "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${suite}]==] PROPERTIES LABELS ${LABEL} TIMEOUT 600)\n")
    endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
