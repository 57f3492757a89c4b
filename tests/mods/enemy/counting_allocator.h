// Counts the heap allocations a loaded mod makes while counting is armed.
//
// Linux: the test executable defines malloc, calloc and realloc (counting_allocator_posix.c),
// which every shared object of the process, the mod's libstdc++ included, reaches. Host
// routines allocate too (the simulator logs every call), so the test pauses the count while a
// host routine runs. Windows: the mod links its C++ runtime statically and imports malloc,
// calloc, realloc and _strdup from msvcrt; its import entries are pointed at the counting
// versions (CountingImportOverrides), so only the mod's own allocations are seen.
#pragma once

#include <loader/loader.h>

#include <vector>

#ifdef __cplusplus
extern "C" {
#endif
extern int g_countArmed;        // non-zero: allocations are counted
extern int g_countPaused;       // non-zero: a host routine runs; not counted
extern unsigned g_allocations;  // allocations counted so far
#ifdef __cplusplus
}
#endif

std::vector<loader::ImportOverride> CountingImportOverrides();
