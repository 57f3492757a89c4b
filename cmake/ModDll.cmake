# What a win32 mod's DLL is linked with, besides its own code, the frame and hookkit.
#
# MODS_DLL_RUNTIME_DIR: the C++ runtime of the same GCC built for the win32 thread model.
#   The project's compiler is the posix-thread-model one (GoogleTest needs it), whose libstdc++
#   and libgcc_eh take their locks and once-flags from winpthreads, about 32 KB in every DLL.
#   A mod creates no thread and takes no lock; the win32 model's runtime takes the few locks the
#   runtime itself needs from Windows directly. Only c++config.h and gthr-default.h differ
#   between the two models' headers, in what threads, mutexes and clocks are available; the
#   DLLs' code uses none of them (tests/artifacts checks that no winpthreads code is linked).
# MODS_DLL_LINK_SCRIPT: ld's default script without the unwind tables (.eh_frame). A mod never
#   catches an exception and the game's frames above it carry no tables for the DLL's unwinder,
#   so an exception thrown in a mod always ended in std::terminate and abort; without the tables
#   it ends in abort at the throw. The tables are also what kept every function of a runtime
#   object alive under --gc-sections (each object's .eh_frame refers to all its functions), so
#   with them gone the link keeps only the functions a mod calls.
if(NOT WIN32)
  return()
endif()

string(REGEX REPLACE "-posix$" "-win32" _mods_win32_model_cxx "${CMAKE_CXX_COMPILER}")
if(_mods_win32_model_cxx STREQUAL CMAKE_CXX_COMPILER OR NOT EXISTS "${_mods_win32_model_cxx}")
  message(FATAL_ERROR "mod DLLs: no win32-thread-model compiler beside ${CMAKE_CXX_COMPILER} "
                      "(Debian package g++-mingw-w64-i686-win32, installed by scripts/setup)")
endif()
# The same libstdc++ release in both, or its objects would not fit the headers compiled against.
function(_mods_libstdcxx_release compiler out)
  execute_process(COMMAND ${compiler} -dM -E -x c++ -include cstddef -
                  INPUT_FILE /dev/null OUTPUT_VARIABLE macros)
  string(REGEX MATCH "#define __GLIBCXX__ ([0-9]+)" _ "${macros}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
_mods_libstdcxx_release(${CMAKE_CXX_COMPILER} _mods_posix_release)
_mods_libstdcxx_release(${_mods_win32_model_cxx} _mods_win32_release)
execute_process(COMMAND ${_mods_win32_model_cxx} -print-file-name=libstdc++.a
                OUTPUT_VARIABLE _mods_win32_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _mods_posix_release OR NOT _mods_posix_release STREQUAL _mods_win32_release
   OR NOT IS_ABSOLUTE "${_mods_win32_libstdcxx}")
  message(FATAL_ERROR "mod DLLs: the win32-thread-model runtime of ${_mods_win32_model_cxx} "
                      "(libstdc++ ${_mods_win32_release}) is not the release of "
                      "${CMAKE_CXX_COMPILER} (libstdc++ ${_mods_posix_release})")
endif()
get_filename_component(MODS_DLL_RUNTIME_DIR "${_mods_win32_libstdcxx}" DIRECTORY)

if(NOT CMAKE_LINKER)
  message(FATAL_ERROR "mod DLLs: no linker found to derive the DLL link script from")
endif()
execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE _mods_ld_verbose
                RESULT_VARIABLE _mods_ld_result)
string(REGEX MATCH "=====+\n(.*)\n=====+" _mods_ld_block "${_mods_ld_verbose}")
set(_mods_ld_script "${CMAKE_MATCH_1}")
# crtbegin.o's frame registration names the start of its own table, and crtend.o ends the
# list: those two stay, a few dozen bytes; every other object's table goes.
set(_mods_keep_tables "    KEEP(*(.eh_frame*))")
set(_mods_discard_anchor "     *(.gnu.lto_*)\n")
string(FIND "${_mods_ld_script}" "${_mods_keep_tables}" _mods_keep_at)
string(FIND "${_mods_ld_script}" "${_mods_discard_anchor}" _mods_discard_at)
if(_mods_ld_result OR _mods_keep_at EQUAL -1 OR _mods_discard_at EQUAL -1)
  message(FATAL_ERROR "mod DLLs: ld's default script has no .eh_frame or /DISCARD/ line to edit")
endif()
string(REPLACE "${_mods_keep_tables}"
  "    KEEP(*crtbegin.o(.eh_frame*))\n    KEEP(*crtend.o(.eh_frame*))"
  _mods_ld_script "${_mods_ld_script}")
string(REPLACE "${_mods_discard_anchor}" "${_mods_discard_anchor}     *(.eh_frame*)\n"
  _mods_ld_script "${_mods_ld_script}")
set(MODS_DLL_LINK_SCRIPT ${CMAKE_BINARY_DIR}/mod_dll.ld)
file(WRITE ${MODS_DLL_LINK_SCRIPT} "${_mods_ld_script}\n")
