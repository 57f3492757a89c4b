include(${CMAKE_CURRENT_LIST_DIR}/ModDll.cmake)

# mods_add_mod(<short name> SOURCES ...)
# Builds mod_<short name> as a shared object (linux32) or PE32 DLL (win32) that exports
# exactly GetModInformation, Start and Stop. The exports come from the mod frame's export unit.
function(mods_add_mod short)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target mod_${short})
  add_library(${target} SHARED ${ARG_SOURCES} $<TARGET_OBJECTS:modframe_exports>)
  mods_warnings(${target})
  target_link_libraries(${target} PRIVATE modframe hookkit ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    # Size: the DLL is stripped; every throw aborts where it happens and the runtime's
    # terminate handler is one without the name demangler (the frame's export unit brings
    # both, common/src/throw_aborts.cpp and terminate_handler.cpp); the unwind tables stay out
    # (cmake/ModDll.cmake) and the sections nothing refers to are dropped. A link map next to
    # the import library shows what is left (scripts/bench sums it up). A try or a throw in a
    # mod's own code is an error here: no handler in the DLL could ever be reached.
    target_compile_options(${target} PRIVATE -fno-exceptions)
    mods_dll_code(${target})
    target_link_options(${target} PRIVATE -static -Wl,--exclude-all-symbols -Wl,--kill-at
      -s -Wl,--gc-sections -Wl,-T,${MODS_DLL_LINK_SCRIPT}
      -Wl,-Map,${CMAKE_ARCHIVE_OUTPUT_DIRECTORY}/${target}.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MODS_DLL_LINK_SCRIPT})
  else()
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${PROJECT_SOURCE_DIR}/common/exports.map)
  endif()
  set_property(GLOBAL APPEND PROPERTY MODS_ALL_MODS ${target})
endfunction()
