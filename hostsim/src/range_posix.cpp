// The host range on Linux: an anonymous mapping at the fixed address.
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

#include "hostsim/addresses.h"
#include "range.h"

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace hostsim {

bool AcquireRange(std::string* error) {
  void* const begin = reinterpret_cast<void*>(kRangeBegin);
  void* mapped = mmap(begin, kRangeEnd - kRangeBegin, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (mapped == MAP_FAILED) {
    *error = std::string("mmap of the host range failed: ") + std::strerror(errno);
    return false;
  }
  if (mapped != begin) {
    // A kernel that does not know MAP_FIXED_NOREPLACE treats it as a hint.
    munmap(mapped, kRangeEnd - kRangeBegin);
    *error = "the host range is taken by another mapping";
    return false;
  }
  return true;
}

bool SetCodeWritable(bool writable) {
  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ | PROT_EXEC;
  return mprotect(reinterpret_cast<void*>(kRangeBegin), kCodeEnd - kRangeBegin, protection) == 0;
}

}  // namespace hostsim
