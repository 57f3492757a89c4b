/*
 * On Windows, wraps four C runtime allocation functions so that a call is counted and then
 * forwarded, and lists the msvcrt imports the wrappers stand in for. The wrappers share one
 * counter, which moves only while counting is armed and not paused. On other systems the list is
 * empty.
 */
#include "counting_allocator.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32

extern "C" {
int g_countArmed = 0;
int g_countPaused = 0;
unsigned g_allocations = 0;
}

namespace {

void Count() {
  if (g_countArmed && !g_countPaused) ++g_allocations;
}

void* __cdecl CountingMalloc(std::size_t size) {
  Count();
  return std::malloc(size);
}
void* __cdecl CountingCalloc(std::size_t count, std::size_t size) {
  Count();
  return std::calloc(count, size);
}
// Adds one per call, whether the block grows in place or moves.
void* __cdecl CountingRealloc(void* block, std::size_t size) {
  Count();
  return std::realloc(block, size);
}
// Needs its own wrapper: the runtime allocates the copy internally, without passing through the
// mod's malloc import.
char* __cdecl CountingStrdup(const char* text) {
  Count();
  return _strdup(text);
}

}  // namespace

std::vector<loader::ImportOverride> CountingImportOverrides() {
  return {
      {"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountingMalloc)},
      {"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountingCalloc)},
      {"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountingRealloc)},
      {"msvcrt.dll", "_strdup", reinterpret_cast<const void*>(&CountingStrdup)},
  };
}

#else

std::vector<loader::ImportOverride> CountingImportOverrides() {
  return {};  // the executable's own malloc counts (counting_allocator_posix.c)
}

#endif
