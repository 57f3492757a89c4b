# Flags that follow from the target platform.
if(WIN32)
  # Every win32 executable links at a base clear of the host range [0x400000, 0x6D0000); the
  # executables that lay out the host (they link hostsim, whose MODS_HOST_LAYOUT interface
  # property marks them) carry their own base.
  set(MODS_EXE_IMAGE_BASE 0x10000000)
  add_link_options("$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:MODS_HOST_LAYOUT>>>>:-Wl,--image-base,${MODS_EXE_IMAGE_BASE}>")
  add_link_options(-static)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
else()
  # 64-bit time and file offsets on i386 glibc, so calendar time does not end in 2038.
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
endif()

# mods_dll_code(<target>): <target>'s code goes into the mods' DLLs: on win32 every function
# in a section of its own, so that a mod's link (--gc-sections) keeps only what the mod reaches
# of the frame and of hookkit. Only that code: the test programs are built as before.
function(mods_dll_code target)
  if(WIN32)
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
endfunction()
