// The operating-system services the engine needs, behind the project's own types. Only
// os_posix.cpp and os_win32.cpp talk to the OS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hookkit/win32_types.h"

namespace hookkit::os {

// A page protection as the OS states it, kept only to be restored.
struct Protection {
  unsigned long native = 0;
};

std::size_t page_size();
// Size of one executable-memory reservation (the OS allocation granularity).
std::size_t region_size();

// Fresh zeroed read-execute memory of `size` bytes, or null. It belongs to no module image,
// so it outlives the module whose code asked for it.
void* allocate_executable(std::size_t size);
void release_executable(void* memory, std::size_t size);

// Adds write access to the pages covering [address, address + size), keeping execute access,
// and reports their previous protection (one value: callers write within one or two pages of
// one mapping).
bool make_writable(void* address, std::size_t size, Protection* previous);
bool restore_protection(void* address, std::size_t size, Protection previous);
// Protection of the page holding `address` (tests check it is restored).
bool query_protection(const void* address, Protection* protection);
bool is_executable_readonly(Protection protection);

void flush_instruction_cache(const void* address, std::size_t size);

// Threads named to a transaction.
bool is_calling_thread(HANDLE thread);
// Windows only: stop and restart a thread, read and move its instruction pointer. Elsewhere
// these fail, because another thread of the process cannot be stopped from outside.
bool suspend_thread(HANDLE thread);
void resume_thread(HANDLE thread);
bool get_instruction_pointer(HANDLE thread, std::uintptr_t* ip);
bool set_instruction_pointer(HANDLE thread, std::uintptr_t ip);

}  // namespace hookkit::os
