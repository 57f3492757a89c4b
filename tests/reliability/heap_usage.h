// Bytes of heap in use in the whole process: the test, the simulator and every loaded mod
// (on Windows each mod's C runtime is msvcrt.dll's, whose heap is the one walked).
#pragma once

#include <cstddef>

namespace reliability {

// False where the count cannot be had.
bool HeapUsageAvailable();
std::size_t HeapBytesInUse();

// False where loading a module and unloading it again leaves the count higher through no
// fault of the mod's own code:
// AddressSanitizer's runtime registers an exit handler of its own for every one a loaded
// object registers (one per static object with a destructor), so the C runtime's exit-handler
// list grows with each load. LeakSanitizer looks for leaks there. (A win32 mod DLL carries no
// thread runtime and no exception pool: an unload gives back every byte.)
bool HeapUsageSurvivesUnloading();

// What one load and unload of a mod may leave on the heap where HeapUsageSurvivesUnloading
// is false, for those reasons (0 elsewhere).
std::size_t HeapLeftByOneUnload();

// Where HeapUsageSurvivesUnloading is false: how far apart two runs of as many loads and unloads
// may end, started at different points of the process's life: under AddressSanitizer one block
// of its exit-handler entries (520 bytes for 32 entries), which is taken at points that depend
// on everything loaded before.
std::size_t HeapLeftByUnloadsSpread();

}  // namespace reliability
