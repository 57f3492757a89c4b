# Every mod, in one place. The mods' folders, their suites over all mods (the lifecycle table,
# reliability, live threads), the benchmarks, modsim and the package take the list from here,
# so a mod named here is in all of them; scripts/new-mod adds a line to it (scripts/remove-mod
# takes it out again), and tests/kit/check_wiring.py checks that every mod named here is wired
# into each of them.
#
# One mod a line: its short name, and "settings" when it reads a settings file
# "<folder>\vornik.mod.<name>.cfg".
set(mods_table
  "clock settings"
  "enemy settings"
  "power settings"
  "social settings"
  "cooldown"
  "itemlv"
  "title"
)
set(MODS_ALL "")
set(MODS_WITH_SETTINGS "")
foreach(row IN LISTS mods_table)
  separate_arguments(fields UNIX_COMMAND "${row}")
  list(GET fields 0 name)
  list(APPEND MODS_ALL ${name})
  if("settings" IN_LIST fields)
    list(APPEND MODS_WITH_SETTINGS ${name})
  endif()
endforeach()

# A C++ initializer list of the short names: {"clock", "enemy", ...}.
function(mods_names_initializer var)
  set(text "")
  foreach(name ${ARGN})
    if(text)
      string(APPEND text ", ")
    endif()
    string(APPEND text "\"${name}\"")
  endforeach()
  set(${var} "{${text}}" PARENT_SCOPE)
endfunction()
mods_names_initializer(MODS_ALL_INITIALIZER ${MODS_ALL})
mods_names_initializer(MODS_WITH_SETTINGS_INITIALIZER ${MODS_WITH_SETTINGS})

# The list for scripts: one short name a line, and the mods with settings (scripts/package
# takes the DLLs and example settings files of these and of no other).
list(JOIN MODS_ALL "\n" mods_all_lines)
list(JOIN MODS_WITH_SETTINGS "\n" mods_with_settings_lines)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/mods.txt CONTENT "${mods_all_lines}\n")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/mods_with_settings.txt
     CONTENT "${mods_with_settings_lines}\n")

# mods_use_mod_list(<target>): <target> may include "mod_list.h", which defines
# MODS_ALL_NAMES and MODS_WITH_SETTINGS_NAMES as initializer lists of the short names.
configure_file(${CMAKE_CURRENT_LIST_DIR}/mod_list.h.in ${CMAKE_BINARY_DIR}/generated/mod_list.h)
function(mods_use_mod_list target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
