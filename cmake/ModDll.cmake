# The link script of a win32 mod's DLL, MODS_DLL_LINK_SCRIPT: ld's default one without the
# unwind tables (.eh_frame). In the DLL every throw aborts where it happens
# (common/src/throw_aborts.cpp), so nothing ever unwinds and no table is ever read. The tables
# are also what kept every function of a runtime object alive under --gc-sections (an object's
# .eh_frame refers to all its functions, and the default script keeps every .eh_frame); without
# them the link keeps only the functions a mod reaches.
if(NOT WIN32)
  return()
endif()

mods_default_linker_script(_mods_ld_script "mod DLLs")
# crtbegin.o's frame registration names the start of its own table, and crtend.o ends the
# list: those two stay, a few dozen bytes; every other object's table goes.
set(_mods_keep_tables "    KEEP(*(.eh_frame*))")
set(_mods_discard_anchor "     *(.gnu.lto_*)\n")
string(FIND "${_mods_ld_script}" "${_mods_keep_tables}" _mods_keep_at)
string(FIND "${_mods_ld_script}" "${_mods_discard_anchor}" _mods_discard_at)
if(_mods_keep_at EQUAL -1 OR _mods_discard_at EQUAL -1)
  message(FATAL_ERROR "mod DLLs: ld's default script has no .eh_frame or /DISCARD/ line to edit")
endif()
string(REPLACE "${_mods_keep_tables}"
  "    KEEP(*crtbegin.o(.eh_frame*))\n    KEEP(*crtend.o(.eh_frame*))"
  _mods_ld_script "${_mods_ld_script}")
string(REPLACE "${_mods_discard_anchor}" "${_mods_discard_anchor}     *(.eh_frame*)\n"
  _mods_ld_script "${_mods_ld_script}")
set(MODS_DLL_LINK_SCRIPT ${CMAKE_BINARY_DIR}/mod_dll.ld)
# Rewritten only when it changes, so that configuring again relinks no DLL.
file(WRITE ${MODS_DLL_LINK_SCRIPT}.new "${_mods_ld_script}\n")
file(COPY_FILE ${MODS_DLL_LINK_SCRIPT}.new ${MODS_DLL_LINK_SCRIPT} ONLY_IF_DIFFERENT)
