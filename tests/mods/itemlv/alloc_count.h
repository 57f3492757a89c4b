// Counts the heap allocations that one loaded mod makes itself. The mod's own references to
// the allocation routines are redirected to counters: on Windows its msvcrt imports (through
// the loader's import overrides), on Linux its GOT entries for malloc, calloc, realloc and
// operator new. Allocations of the host simulator (its event log) are not counted.
#pragma once

#include <loader/loader.h>

#include <vector>

namespace alloc_count {

// Overrides to pass to loader::Mod::Load, together with the host's own.
std::vector<loader::ImportOverride> ImportOverrides();

// After loading: redirects the mod's GOT entries (Linux; nothing to do on Windows). Returns
// the number of entries redirected, or -1 when the mod's dynamic section cannot be read.
int RedirectLoadedMod(const loader::Mod& mod);

unsigned long Allocations();
void ResetAllocations();

}  // namespace alloc_count
