# Runs the modsim program on the demo scenario (under the cross-compiling emulator when there
# is one) and compares the log it writes with the reviewed golden log, byte for byte.
# -D MODSIM=<program> EMULATOR=<wrapper or empty> DEMO_DIR=<modsim/demo> GAME_DIR=<package>
#    OUT_DIR=<folder for demo.png and demo.log>
file(MAKE_DIRECTORY ${OUT_DIR})
set(command ${MODSIM} ${DEMO_DIR}/demo.scn --game ${GAME_DIR} --out ${OUT_DIR}
    --log ${OUT_DIR}/demo.log)
if(EMULATOR)
  set(command ${EMULATOR} ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "modsim failed (${status}): ${errors}")
endif()
# A run that went well writes nothing to stderr; under Wine a crash at exit can still end with
# status 0, and its report is on stderr.
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "modsim exited 0 but wrote to stderr: ${errors}")
endif()
if(NOT EXISTS ${OUT_DIR}/demo.png)
  message(FATAL_ERROR "modsim wrote no demo.png")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT_DIR}/demo.log
                        ${DEMO_DIR}/demo.log RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the demo's log differs from the golden log ${DEMO_DIR}/demo.log; "
                      "see ${OUT_DIR}/demo.log")
endif()
# The completion line the test entry waits for.
message("modsim demo: ok")
