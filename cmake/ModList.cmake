# Every mod, in one place. The mods' folders, their suites over all mods (the lifecycle table,
# reliability, live threads), the benchmarks and modsim take the list from here, so a mod
# named here is in all of them; scripts/new-mod adds to it, and tests/kit/check_wiring.py
# checks that every mod named here is wired into each of them.
set(MODS_ALL clock enemy power social cooldown itemlv title)
# The mods that read a settings file "<folder>\vornik.mod.<name>.cfg".
set(MODS_WITH_SETTINGS clock enemy power social)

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

# mods_use_mod_list(<target>): <target> may include "mod_list.h", which defines
# MODS_ALL_NAMES and MODS_WITH_SETTINGS_NAMES as initializer lists of the short names.
configure_file(${CMAKE_CURRENT_LIST_DIR}/mod_list.h.in ${CMAKE_BINARY_DIR}/generated/mod_list.h)
function(mods_use_mod_list target)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
