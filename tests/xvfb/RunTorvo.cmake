# Runs the program from the build folder on the sample title in a real SDL2 window (under the
# display xvfb-run gives), the way the README's run command does, takes its screenshot and checks
# it: cmake -D XVFB_RUN=... -D TORVO=... -D CHECK=... -D OUTPUT=... -D MIN_COLOURS=N -P RunTorvo.cmake
# Optional: -D ARGS="..." (the program's arguments, separated by ';') and -D FORBIDDEN=REGEX, a
# pattern that no line of the program's standard error may match.
# Each run keeps its single-copy lock in a folder of its own, so that runs side by side (the other
# screenshot test, another build's) are not taken for a second copy.
file(REMOVE ${OUTPUT})
set(locks ${OUTPUT}.locks)
file(REMOVE_RECURSE ${locks})
file(MAKE_DIRECTORY ${locks})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${locks}
        ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" ${TORVO} --sdl --quit-after=5000 --screenshot=${OUTPUT} ${ARGS}
    RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "torvo under Xvfb ended with ${result}: ${errors}")
endif()
if(DEFINED FORBIDDEN AND errors MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "torvo under Xvfb said what it must not: ${errors}")
endif()
execute_process(COMMAND ${CHECK} ${OUTPUT} 646 505 ${MIN_COLOURS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the screenshot ${OUTPUT} did not pass its check")
endif()
