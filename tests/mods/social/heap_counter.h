// Counting the heap requests a loaded mod makes itself, for the allocation benchmarks. The
// simulator's own requests (its event log, the probe) are left out, so a count of zero means
// the mod's code asked for no memory.
//
// Windows: the mod DLL's imports of malloc, calloc, realloc and _strdup are pointed at counting
// versions, so only the DLL's requests are seen. Linux: the benchmark executable defines malloc,
// calloc and realloc itself (the shared object's and libstdc++'s requests arrive there too) and
// counts a request when the innermost frame of the caller's stack that belongs to the executable
// or the mod belongs to the mod.
#pragma once

#include <memory>
#include <string>

#include <loader/loader.h>

namespace bench {

// Lays out the host and loads the built mod "mod_<short_name>" with the counting in place.
// Exits the process with a message when the mod cannot be loaded.
std::unique_ptr<loader::Mod> LoadCountedMod(const std::string& short_name);

// Heap requests the mod has made while counting was on.
unsigned long ModHeapRequests();

// Counting is off until this is called, so loading and setting up cost nothing.
void CountHeapRequests(bool on);

}  // namespace bench
