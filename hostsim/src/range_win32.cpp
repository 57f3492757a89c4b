// The host range on Windows: the executable's own `.host` section, linked at exactly
// [kRangeBegin, kRangeEnd) (see hostsim/CMakeLists.txt).
#include <windows.h>

#include "hostsim/addresses.h"
#include "range.h"

// Claims the host range from a section already in the executable, so nothing is allocated: the
// code checks that the section landed at the right address and changes page protection.
extern "C" char hostsim_host_section[];

namespace hostsim {

bool AcquireRange(std::string* error) {
  if (reinterpret_cast<std::uintptr_t>(hostsim_host_section) != kRangeBegin) {
    *error = "the executable's .host section is not at 0x400000 (link options of hostsim missing)";
    return false;
  }
  // VirtualProtect fails without a place for the old protection, even though the value is not used
  // here.
  DWORD old = 0;
  if (!VirtualProtect(hostsim_host_section, kRangeEnd - kRangeBegin, PAGE_READWRITE, &old)) {
    *error = "VirtualProtect of the host range failed";
    return false;
  }
  return true;
}

bool SetCodeWritable(bool writable) {
  DWORD old = 0;
  void* const begin = reinterpret_cast<void*>(kRangeBegin);
  const SIZE_T size = kCodeEnd - kRangeBegin;
  if (!VirtualProtect(begin, size, writable ? PAGE_READWRITE : PAGE_EXECUTE_READ, &old)) {
    return false;
  }
  // New code was written as data, so stale instructions must be dropped before it runs.
  if (!writable) FlushInstructionCache(GetCurrentProcess(), begin, size);
  return true;
}

}  // namespace hostsim
