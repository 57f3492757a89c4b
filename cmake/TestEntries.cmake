# Every CTest entry is registered here, and every one runs through tests/harness/verdict: an
# entry passes only when its process exits with the status expected and its output ends with
# GoogleTest's summary of all tests passed (or, for a program that is no GoogleTest suite, with
# the line it prints last on a normal end of main). A crash, an abort, a kill, a hang or a
# missing summary fails on every target; under Wine a crashing process can exit 0, so the exit
# status alone is no verdict. A skipped GoogleTest case makes the entry "Skipped" (exit status
# 77); under MODS_FAIL_ON_SKIP=1 (scripts/test) it fails unless cmake/TestTable.cmake names it
# as a skip that follows from the target. Time limits, and how many processors an entry keeps
# busy, come from the same table.
include(${CMAKE_CURRENT_LIST_DIR}/TestTable.cmake)

set(MODS_VERDICT ${PROJECT_SOURCE_DIR}/tests/harness/verdict)

# The preset's column in the table: set by CMakePresets.json, else found from the toolchain.
if(NOT MODS_PRESET)
  if(WIN32)
    set(MODS_PRESET win32)
  elseif(MODS_SANITIZER_FLAGS)
    set(MODS_PRESET linux32-asan)
  else()
    set(MODS_PRESET linux32)
  endif()
endif()
list(FIND MODS_TEST_PRESETS ${MODS_PRESET} MODS_PRESET_COLUMN)
if(MODS_PRESET_COLUMN LESS 0)
  message(FATAL_ERROR "MODS_PRESET '${MODS_PRESET}' is none of ${MODS_TEST_PRESETS}")
endif()

# The table's value for an entry on this preset: <out> is empty when the table has no row for
# the entry or its cell for this preset is "-".
function(mods_test_table_cell table name out)
  set(value "")
  list(LENGTH MODS_TEST_PRESETS columns)
  math(EXPR stride "${columns} + 1")
  list(FIND ${table} ${name} at)
  # A row starts at a multiple of the stride; a match elsewhere is a cell, not a name.
  if(at GREATER_EQUAL 0)
    math(EXPR row_start "${at} % ${stride}")
    if(row_start EQUAL 0)
      math(EXPR cell "${at} + 1 + ${MODS_PRESET_COLUMN}")
      list(GET ${table} ${cell} value)
      if(value STREQUAL "-")
        set(value "")
      endif()
    endif()
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# mods_add_test_entry(NAME <name> (GTEST | MARKER <regex>) [EXIT <status>]
#                     COMMAND <program> [args...])
# <program> is an executable target of the build (run under the cross-compiling emulator when
# there is one: Wine for win32) or a program of the build machine. GTEST: the GoogleTest
# summary decides; MARKER: the last line of output must match <regex>. EXIT: the exit status
# expected (default 0). The entry runs in <build>/bin.
function(mods_add_test_entry)
  cmake_parse_arguments(ARG "GTEST" "NAME;MARKER;EXIT" "COMMAND" ${ARGN})
  if(ARG_GTEST)
    set(verdict --gtest)
  elseif(DEFINED ARG_MARKER)
    set(verdict --marker ${ARG_MARKER})
  else()
    message(FATAL_ERROR "test entry ${ARG_NAME}: GTEST or MARKER is required")
  endif()
  if(DEFINED ARG_EXIT)
    list(APPEND verdict --exit ${ARG_EXIT})
  endif()

  mods_test_table_cell(MODS_TEST_LIMITS ${ARG_NAME} limit)
  if(limit STREQUAL "")
    set(limit ${MODS_TEST_LIMIT_DEFAULT})
  endif()
  list(APPEND verdict --limit ${limit})
  mods_test_table_cell(MODS_TEST_EXPECTED_SKIPS ${ARG_NAME} may_skip)
  if(NOT may_skip STREQUAL "")
    list(APPEND verdict --may-skip ${may_skip})
  endif()

  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME}
    COMMAND ${MODS_VERDICT} ${verdict} -- ${program} ${ARG_COMMAND})
  # The verdict stops the entry at its limit (times MODS_LONG_FACTOR in the long runs) and
  # says so; CTest's own limit is only a backstop above the longest of those.
  math(EXPR backstop "${limit} * ${MODS_LONG_FACTOR} + 60")
  set_tests_properties(${ARG_NAME} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    SKIP_RETURN_CODE 77
    TIMEOUT ${backstop})
  mods_test_table_cell(MODS_TEST_PROCESSORS ${ARG_NAME} processors)
  if(NOT processors STREQUAL "")
    set_tests_properties(${ARG_NAME} PROPERTIES PROCESSORS ${processors})
  else()
    set(processors 1)
  endif()
  # A clean build folder has no measured costs yet, and CTest starts the costliest entries
  # first: the limit times the processors kept busy, so that the long entries and the ones that
  # need several processors (or wineserver slots) do not start last.
  math(EXPR cost "${limit} * ${processors}")
  set_tests_properties(${ARG_NAME} PROPERTIES COST ${cost})
  # Every process under Wine talks to the prefix's one wineserver, which suspends and resumes
  # the threads of each hook commit: cmake/ctest-resources.json gives it 4 slots, and an entry
  # takes one for each processor it keeps busy, so that at most two entries that commit while
  # their threads run share it (with 15 entries at once the long ones took over 450 s each).
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_GROUPS "wine:${processors}")
  endif()
  set_property(GLOBAL APPEND PROPERTY MODS_TEST_ENTRIES ${ARG_NAME})
endfunction()

# mods_test_path(<var> <path>): <path> as the test entries see it from their working folder
# (<build>/bin). A path compiled into a test this way holds nothing of the clone's own folder,
# so a clean clone in another folder reuses the compiler cache's objects of that test.
function(mods_test_path var path)
  file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR}/bin ${path})
  if(NOT relative MATCHES "^\\.")
    set(relative ./${relative})
  endif()
  set(${var} ${relative} PARENT_SCOPE)
endfunction()

# Fails the configuration when an entry was registered past mods_add_test_entry (its verdict
# would be the exit status alone); warns when a row of the table names no entry of this preset
# (a renamed or removed entry: its row is left over).
function(mods_check_test_entries)
  get_property(registered GLOBAL PROPERTY MODS_TEST_ENTRIES)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
    foreach(test ${tests})
      if(NOT test IN_LIST registered)
        message(FATAL_ERROR "test entry ${test} (${dir}) is registered with add_test: register "
                            "it with mods_add_test_entry or mods_add_gtest so that its verdict "
                            "is more than an exit status")
      endif()
    endforeach()
  endwhile()
  list(LENGTH MODS_TEST_PRESETS columns)
  math(EXPR stride "${columns} + 1")
  foreach(table MODS_TEST_LIMITS MODS_TEST_PROCESSORS MODS_TEST_EXPECTED_SKIPS)
    list(LENGTH ${table} length)
    if(length EQUAL 0)
      continue()
    endif()
    math(EXPR rows_end "${length} - 1")
    foreach(at RANGE 0 ${rows_end} ${stride})
      list(GET ${table} ${at} name)
      mods_test_table_cell(${table} ${name} value)
      if(NOT value STREQUAL "" AND NOT name IN_LIST registered)
        message(WARNING "${table} in cmake/TestTable.cmake names ${name}, which is no test "
                        "entry of ${MODS_PRESET}")
      endif()
    endforeach()
  endforeach()
endfunction()
