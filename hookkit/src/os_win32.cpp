// OS layer for Windows: VirtualAlloc/VirtualProtect, thread suspension and context. Holding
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

bool read_stack_word(std::uintptr_t address, std::uintptr_t* value) {
  // Through the kernel, so that a word past the end of a new thread's stack fails the read
  // instead of faulting the committer.
  SIZE_T read = 0;
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(address), value,
                           sizeof *value, &read) != 0 &&
         read == sizeof *value;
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

bool get_thread_state(HANDLE thread, ThreadState* state) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
  if (!GetThreadContext(thread, &context)) return false;
  state->ip = context.Eip;
  state->sp = context.Esp;
  const DWORD registers[] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                             context.Esi, context.Edi, context.Ebp};
  for (std::size_t i = 0; i < sizeof registers / sizeof registers[0]; ++i) {
    state->registers[i] = registers[i];
  }
  return true;
}

bool set_instruction_pointer(HANDLE thread, std::uintptr_t ip) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  if (!GetThreadContext(thread, &context)) return false;
  context.Eip = static_cast<DWORD>(ip);
  return SetThreadContext(thread, &context) != 0;
}

}  // namespace hookkit::os
