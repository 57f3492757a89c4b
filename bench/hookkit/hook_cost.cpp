// Calls one generated routine many times in three phases, each measured by callgrind between
// a zeroing and a dump of its counters:
//   unhooked  the routine itself
//   direct    the detour, whose slot still holds the routine (the detour's own cost)
//   hooked    the routine with the detour attached
// hooked - direct is what the engine adds to a call: the routine's jump, the entry thunk's
// jump and the trampoline's jump back. scripts/bench-hookkit runs it and prints the counts.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>

#include "detours.h"
#include "os.h"

namespace {

using Routine = int(__attribute__((fastcall)) *)(int);

constexpr int kCalls = 100000;

// mov edi,edi; push ebp; mov ebp,esp; lea eax,[ecx+ecx*2+7]; pop ebp; ret
constexpr unsigned char kRoutine[] = {0x8B, 0xFF, 0x55, 0x89, 0xE5, 0x8D,
                                      0x44, 0x49, 0x07, 0x5D, 0xC3};

Routine slot = nullptr;

int __attribute__((fastcall, noinline)) CallThrough(int x) {
  return slot(x);
}

volatile int sink = 0;

void __attribute__((noinline)) run(const char* phase, Routine routine) {
  CALLGRIND_ZERO_STATS;
  int total = 0;
  for (int i = 0; i < kCalls; ++i) total += routine(i);
  CALLGRIND_DUMP_STATS_AT(phase);
  sink = total;
}

Routine place_routine() {
  void* page = hookkit::os::allocate_executable(hookkit::os::page_size());
  hookkit::os::Protection previous;
  hookkit::os::make_writable(page, sizeof kRoutine, &previous);
  std::memcpy(page, kRoutine, sizeof kRoutine);
  hookkit::os::restore_protection(page, sizeof kRoutine, previous);
  return reinterpret_cast<Routine>(page);
}

}  // namespace

int main() {
  const Routine routine = place_routine();
  slot = routine;
  run("unhooked", routine);
  run("direct", &CallThrough);

  DetourTransactionBegin();
  DetourAttach(reinterpret_cast<void**>(&slot), reinterpret_cast<void*>(&CallThrough));
  if (DetourTransactionCommit() != NO_ERROR) {
    std::fprintf(stderr, "hookkit_bench: attach failed\n");
    return 1;
  }
  run("hooked", routine);
  std::printf("calls per phase: %d\n", kCalls);
  return sink == 0 ? 1 : 0;
}
