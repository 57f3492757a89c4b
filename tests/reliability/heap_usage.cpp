#include "heap_usage.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace reliability {

#if defined(__SANITIZE_ADDRESS__)

// AddressSanitizer owns the allocator; its own count of the bytes handed out and not freed.
bool HeapUsageAvailable() {
  return true;
}
std::size_t HeapBytesInUse() {
  return __sanitizer_get_current_allocated_bytes();
}
bool HeapUsageSurvivesUnloading() {
  return false;
}
std::size_t HeapLeftByOneUnload() {
  // The exit-handler entries: 16 bytes (and a share of a 520-byte block of 32) for each of the
  // few static objects with a destructor that a mod has.
  return 128;
}
std::size_t HeapLeftByUnloadsSpread() {
  return 520;
}

#elif defined(_WIN32)

bool HeapUsageAvailable() {
  return _heapchk() == _HEAPOK;
}
bool HeapUsageSurvivesUnloading() {
  return true;
}
std::size_t HeapLeftByOneUnload() {
  return 0;
}
std::size_t HeapLeftByUnloadsSpread() {
  return 0;
}
std::size_t HeapBytesInUse() {
  std::size_t used = 0;
  _HEAPINFO entry = {};
  entry._pentry = nullptr;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += entry._size;
  }
  return used;
}

#else

bool HeapUsageAvailable() {
  return true;
}
bool HeapUsageSurvivesUnloading() {
  return true;
}
std::size_t HeapLeftByOneUnload() {
  return 0;
}
std::size_t HeapLeftByUnloadsSpread() {
  return 0;
}
std::size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in use, and mmap'd large ones
}

#endif

}  // namespace reliability
