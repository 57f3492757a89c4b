# i386 Linux with GCC -m32, built with AddressSanitizer (which brings LeakSanitizer on Linux)
# and UndefinedBehaviorSanitizer. Every finding stops the program with a report, so a test
# that trips one fails.
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux32.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Sanitizers.cmake)
