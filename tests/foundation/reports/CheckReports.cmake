# Compiles Reports.cpp once per case, syntax only: the case whose arguments match must compile, so
# the refusals below are not some other failure, and every other case must fail with its reason in
# the compiler's output. CXX names the compiler, ROOTS the include folders (a CMake list).
cmake_minimum_required(VERSION 3.25)
set(cases
    "ARGUMENTS_MATCH|"
    "ONE_TOO_FEW|reads another number of arguments"
    "ONE_TOO_MANY|reads another number of arguments"
    "NUMBER_FOR_TEXT|not of the kind its conversion reads"
    "TEXT_FOR_NUMBER|not of the kind its conversion reads"
    "WIDER_THAN_INT|not of the kind its conversion reads"
    "BARE_ID|no matching function for call to [^ ]*OhNoItsAnError"
    "CHOICE_READING_MORE|Choice")
list(TRANSFORM ROOTS PREPEND -I OUTPUT_VARIABLE includes)
get_filename_component(source ${CMAKE_CURRENT_LIST_DIR}/Reports.cpp ABSOLUTE)
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 name)
    list(LENGTH parts fields)
    set(reason "")
    if(fields GREATER 1)
        list(GET parts 1 reason)
    endif()
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -D${name} ${includes} ${source}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(reason STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND failures "${name}: does not compile:\n${output}\n")
        endif()
    elseif(result EQUAL 0)
        string(APPEND failures "${name}: compiles, but must be refused\n")
    elseif(NOT output MATCHES "${reason}")
        string(APPEND failures "${name}: refused without \"${reason}\":\n${output}\n")
    endif()
endforeach()
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "${failures}")
endif()
