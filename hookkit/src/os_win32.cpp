// OS layer for Windows: VirtualAlloc/VirtualProtect, thread suspension. Holding
// every thread: thread_hold_win32.cpp.
#include <windows.h>

#include "os.h"

namespace hookkit::os {

std::size_t page_size() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
}

std::size_t region_size() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwAllocationGranularity;
}

void* allocate_executable(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READ);
}

void release_executable(void* memory, std::size_t) {
  VirtualFree(memory, 0, MEM_RELEASE);
}

bool query_protection(const void* address, Protection* protection) {
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(address, &info, sizeof info) == 0) return false;
  protection->native = info.Protect;
  return true;
}

bool make_writable(void* address, std::size_t size, Protection* previous) {
  DWORD old = 0;
  if (!VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &old)) return false;
  previous->native = old;
  return true;
}

bool restore_protection(void* address, std::size_t size, Protection previous) {
  DWORD ignored = 0;
  return VirtualProtect(address, size, static_cast<DWORD>(previous.native), &ignored) != 0;
}

bool is_executable_readonly(Protection protection) {
  return protection.native == PAGE_EXECUTE_READ;
}

void flush_instruction_cache(const void* address, std::size_t size) {
  FlushInstructionCache(GetCurrentProcess(), address, size);
}

void serialize_instruction_fetch() {
  // Interrupts every processor running a thread of the process.
  FlushProcessWriteBuffers();
}

std::size_t read_stack_words(std::uintptr_t address, std::uintptr_t* words, std::size_t count) {
  // Read in place, as far as the committed memory of one protection that holds `address`
  // reaches: a stopped thread's stack above its stack pointer is such memory. Asked of the
  // process's own view of its memory (no kernel or server round trip under Wine), and never
  // past it, so the read cannot fault.
  MEMORY_BASIC_INFORMATION info;
  if (VirtualQuery(reinterpret_cast<LPCVOID>(address), &info, sizeof info) == 0) return 0;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  if (info.State != MEM_COMMIT || (info.Protect & kReadable) == 0 ||
      (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
    return 0;
  }
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(info.BaseAddress) + info.RegionSize;
  const std::size_t readable = (end - address) / sizeof *words;
  const std::size_t done = readable < count ? readable : count;
  const auto* source = reinterpret_cast<const volatile std::uintptr_t*>(address);
  for (std::size_t i = 0; i < done; ++i) words[i] = source[i];
  return done;
}

unsigned long current_thread_id() {
  return GetCurrentThreadId();
}

bool is_calling_thread(HANDLE thread) {
  return thread == GetCurrentThread() || GetThreadId(thread) == GetCurrentThreadId();
}

bool suspend_thread(HANDLE thread) {
  return SuspendThread(thread) != static_cast<DWORD>(-1);
}

void resume_thread(HANDLE thread) {
  ResumeThread(thread);
}

}  // namespace hookkit::os
