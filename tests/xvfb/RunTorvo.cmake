# Runs the program from the build folder on the sample title in a real SDL2 window (under the
# display xvfb-run gives), the way the README's run command does, takes its screenshot and checks
# it: cmake -D XVFB_RUN=... -D TORVO=... -D CHECK=... -D OUTPUT=... -D MIN_COLOURS=N -P RunTorvo.cmake
file(REMOVE ${OUTPUT})
execute_process(
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${TORVO} --sdl --quit-after=5000 --screenshot=${OUTPUT}
    RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "torvo under Xvfb ended with ${result}")
endif()
execute_process(COMMAND ${CHECK} ${OUTPUT} 640 480 ${MIN_COLOURS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the screenshot ${OUTPUT} did not pass its check")
endif()
