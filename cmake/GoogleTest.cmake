# GoogleTest from Debian's sources, built for the current target.
set(MODS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${MODS_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/TestEntries.cmake)

# Adds a GoogleTest executable and registers it with CTest as one test.
# Usage: mods_add_gtest(NAME sources... [LIBS libs...] [CASES case=filter...])
# CASES: long-running tests of the program run as CTest entries of their own, NAME_case with
# the gtest filter, side by side; NAME then runs the rest.
function(mods_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;CASES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  mods_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set(filters "")
  foreach(entry ${ARG_CASES})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 case)
    list(GET parts 1 filter)
    mods_add_test_entry(NAME ${name}_${case} GTEST
      COMMAND ${name} --gtest_color=no --gtest_filter=${filter})
    list(APPEND filters ${filter})
  endforeach()
  if(filters)
    list(JOIN filters ":" rest)
    mods_add_test_entry(NAME ${name} GTEST COMMAND ${name} --gtest_color=no "--gtest_filter=-${rest}")
  else()
    mods_add_test_entry(NAME ${name} GTEST COMMAND ${name} --gtest_color=no)
  endif()
endfunction()
