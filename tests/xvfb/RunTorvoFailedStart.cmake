# Starts the program in a real SDL2 window (under the display xvfb-run gives) from a folder that
# holds its settings and data directory but no page store, the way a user meets a cut or missing
# store: its two message boxes are answered from a driver script (Ignore to the missing file, OK
# to the store that cannot be opened), and the run must end with code 1, the message in its log
# and nothing stopping it on the way out:
# cmake -D XVFB_RUN=... -D TORVO=... -D SDL_MODULE=... -D BUILD_DIR=... -D FOLDER=... -P RunTorvoFailedStart.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/locks)
file(COPY ${TORVO} ${SDL_MODULE} "${BUILD_DIR}/3D Vexalith.ini" DESTINATION ${FOLDER})
file(CREATE_LINK ${BUILD_DIR}/nature ${FOLDER}/nature SYMBOLIC)
# Errors are logged; the key joins the file's last section, the directory's.
file(APPEND "${FOLDER}/3D Vexalith.ini" "LogErrors=1\n")
file(WRITE ${FOLDER}/answers.txt "answer 5 1\n")
get_filename_component(program ${TORVO} NAME)
# Without -noreset the server resets as the program's connection closes and signals xvfb-run, whose
# shell may then take its own clean-up as failed and end with 5 in place of the program's code.
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${FOLDER}/locks
        ${XVFB_RUN} -a -s "-screen 0 1280x1024x24 -noreset" ${FOLDER}/${program} --sdl --driver-script=${FOLDER}/answers.txt
    RESULT_VARIABLE result ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 1)
    message(FATAL_ERROR "torvo under Xvfb without its page store ended with ${result}, not 1: ${errors}")
endif()
if(errors MATCHES "VERIFY|Sanitizer|runtime error")
    message(FATAL_ERROR "torvo under Xvfb without its page store did not end cleanly: ${errors}")
endif()
file(READ ${FOLDER}/error.log log)
if(NOT log MATCHES "\\[1134\\]: Unable to open C:\\\\3D Vexalith\\.png\\.")
    message(FATAL_ERROR "the log does not say that the page store cannot be opened: ${log}")
endif()
