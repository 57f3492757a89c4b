// OS layer for Linux: mmap/mprotect, protections read from /proc/self/maps, membarrier.
// Holding threads: thread_hold_posix.cpp.
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "os.h"

namespace hookkit::os {
namespace {

// Windows' GetCurrentThread pseudo-handle; the Linux GetCurrentThread of this project returns
// the same value (or the pthread id of the caller, which is accepted too).
const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// membarrier commands (linux/membarrier.h).
constexpr int kSyncCore = 1 << 5;
constexpr int kRegisterSyncCore = 1 << 6;

std::uintptr_t page_of(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) & ~(page_size() - 1);
}

// Parses one hex number of a /proc/self/maps line.
const char* parse_hex(const char* p, std::uintptr_t* value) {
  std::uintptr_t v = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9')
      v = v * 16 + static_cast<std::uintptr_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      v = v * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
    else
      break;
  }
  *value = v;
  return p;
}

}  // namespace

std::size_t page_size() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
std::size_t region_size() {
  return 16 * page_size();
}

void* allocate_executable(std::size_t size) {
  void* memory = mmap(nullptr, size, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void release_executable(void* memory, std::size_t size) {
  munmap(memory, size);
}

bool query_protection(const void* address, Protection* protection) {
  // /proc/self/maps read without stdio, so that no FILE buffer is allocated.
  const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::uintptr_t wanted = reinterpret_cast<std::uintptr_t>(address);
  char buffer[4096];
  std::size_t held = 0;
  bool found = false;
  for (;;) {
    const ssize_t got = read(fd, buffer + held, sizeof buffer - 1 - held);
    if (got <= 0) break;
    held += static_cast<std::size_t>(got);
    buffer[held] = '\0';
    char* line = buffer;
    char* end;
    while ((end = std::strchr(line, '\n')) != nullptr) {
      std::uintptr_t low = 0, high = 0;
      const char* p = parse_hex(line, &low);
      p = parse_hex(p + 1, &high);
      if (wanted >= low && wanted < high) {
        ++p;
        unsigned long prot = 0;
        if (p[0] == 'r') prot |= PROT_READ;
        if (p[1] == 'w') prot |= PROT_WRITE;
        if (p[2] == 'x') prot |= PROT_EXEC;
        protection->native = prot;
        found = true;
        break;
      }
      line = end + 1;
    }
    if (found) break;
    held = static_cast<std::size_t>(buffer + held - line);
    std::memmove(buffer, line, held);
  }
  close(fd);
  return found;
}

bool make_writable(void* address, std::size_t size, Protection* previous) {
  if (!query_protection(address, previous)) return false;
  const std::uintptr_t first = page_of(address);
  const std::uintptr_t last = page_of(static_cast<const char*>(address) + size - 1);
  const int prot = static_cast<int>(previous->native) | PROT_READ | PROT_WRITE | PROT_EXEC;
  return mprotect(reinterpret_cast<void*>(first), last - first + page_size(), prot) == 0;
}

bool restore_protection(void* address, std::size_t size, Protection previous) {
  const std::uintptr_t first = page_of(address);
  const std::uintptr_t last = page_of(static_cast<const char*>(address) + size - 1);
  return mprotect(reinterpret_cast<void*>(first), last - first + page_size(),
                  static_cast<int>(previous.native)) == 0;
}

bool is_executable_readonly(Protection protection) {
  return protection.native == (PROT_READ | PROT_EXEC);
}

void flush_instruction_cache(const void* address, std::size_t size) {
  // x86 keeps instruction fetch coherent with stores; the builtin documents the intent and
  // tells tools such as valgrind that code changed.
  char* begin = static_cast<char*>(const_cast<void*>(address));
  __builtin___clear_cache(begin, begin + size);
}

void serialize_instruction_fetch() {
  // membarrier's core-serializing form interrupts every processor running a thread of the
  // process; it needs registering once. Without it (older kernels) the page-protection
  // changes around every write still reach the other processors.
  static int state = 0;  // 0 not tried, 1 registered, -1 unavailable
  if (state == 0) {
    state = syscall(SYS_membarrier, kRegisterSyncCore, 0) == 0 ? 1 : -1;
  }
  if (state == 1) syscall(SYS_membarrier, kSyncCore, 0);
}

std::size_t read_stack_words(std::uintptr_t address, std::uintptr_t* words, std::size_t count) {
  // Through the kernel (process_vm_readv on this process), which stops at the first page it
  // cannot read instead of faulting the committer; one piece a page, since a piece is read
  // whole or not at all. The stack belongs to another thread, with whatever a sanitizer keeps
  // around that thread's locals: read as the processor sees it.
  constexpr std::size_t kMaxPieces = 8;
  iovec local = {words, count * sizeof *words};
  iovec remote[kMaxPieces];
  std::size_t pieces = 0;
  const std::uintptr_t end = address + count * sizeof *words;
  for (std::uintptr_t at = address; at < end && pieces < kMaxPieces; ++pieces) {
    const std::uintptr_t next = (at & ~(page_size() - 1)) + page_size();
    const std::uintptr_t stop = next < end && next > at ? next : end;
    remote[pieces] = {reinterpret_cast<void*>(at), stop - at};
    at = stop;
  }
  const long got = syscall(SYS_process_vm_readv, getpid(), &local, 1, remote, pieces, 0);
  return got <= 0 ? 0 : static_cast<std::size_t>(got) / sizeof *words;
}

unsigned long current_thread_id() {
  return static_cast<unsigned long>(syscall(SYS_gettid));
}

bool is_calling_thread(HANDLE thread) {
  return thread == kCurrentThreadPseudoHandle || thread == reinterpret_cast<HANDLE>(pthread_self());
}

bool suspend_thread(HANDLE) {
  return false;
}
void resume_thread(HANDLE) {}

}  // namespace hookkit::os
