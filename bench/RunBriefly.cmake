# Runs one benchmark program briefly, as the test command does: every case for a minimal time, in
# the environment of a brief run (bench/BriefRun.h), with a temporary folder ($TMPDIR) of its own.
# Fails when the program ends with a code other than 0, when a case reports an error, or when the
# program leaves anything in that folder.
# PROGRAM: the benchmark; FOLDER: its temporary folder, made afresh and removed after;
# MIN_TIME: the least time of a case, in the form the installed Google Benchmark reads; SWITCH:
# one more switch for the program, or none.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(ENV{TMPDIR} ${FOLDER})
set(ENV{ZQ_BENCH_BRIEF} 1)
execute_process(COMMAND ${PROGRAM} --benchmark_min_time=${MIN_TIME} ${SWITCH} RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
message("${output}")
file(GLOB left LIST_DIRECTORIES true RELATIVE ${FOLDER} ${FOLDER}/* ${FOLDER}/.*)
list(FILTER left EXCLUDE REGEX "^\\.\\.?$")
file(REMOVE_RECURSE ${FOLDER})
set(problems "")
if(NOT result STREQUAL "0")
    string(APPEND problems "\n  it ended with: ${result}")
endif()
if(output MATCHES "ERROR OCCURRED")
    string(APPEND problems "\n  a case reported an error")
endif()
if(left)
    string(APPEND problems "\n  it left behind in its temporary folder: ${left}")
endif()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${PROGRAM}:${problems}")
endif()
