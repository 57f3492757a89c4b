// Threads that have begun to end, noted by a TLS callback: the loader calls it for every
// thread that starts or ends while the module is loaded, in the module's part of the
// thread's last Windows steps (after them, under Wine, the thread blocks its signals for good
// and cannot be suspended any more). The callback is the module's own, so every copy of the
// engine has its notes.
#include <windows.h>

#include "ending_threads.h"

namespace hookkit::os {
namespace {

// The ids of the threads that began to end, the newest in place of the oldest; 0 is free.
// Room for many more threads than end between two commits: a listing takes out the ids of
// threads that have gone, and a thread that starts under an id takes that id out.
constexpr unsigned kMaxEnding = 256;
volatile LONG ending[kMaxEnding];
volatile LONG next_place = 0;

// Runs at every thread's start: a plain read of each place, a locked write only where the id is.
void forget(LONG id) {
  for (unsigned i = 0; i < kMaxEnding; ++i) {
    if (ending[i] == id) InterlockedCompareExchange(&ending[i], 0, id);
  }
}

void NTAPI note_thread(PVOID, DWORD reason, PVOID) {
  const auto id = static_cast<LONG>(GetCurrentThreadId());
  if (reason == DLL_THREAD_DETACH) {
    const auto place = static_cast<unsigned long>(InterlockedIncrement(&next_place)) % kMaxEnding;
    InterlockedExchange(&ending[place], id);
  } else if (reason == DLL_THREAD_ATTACH) {
    forget(id);
  }
}

// Inside the range of sections the C runtime's TLS directory spans (.CRT$XLA to .CRT$XLZ), so
// the loader calls it with the runtime's own callbacks.
__attribute__((section(".CRT$XLH"), used)) const PIMAGE_TLS_CALLBACK thread_noter = note_thread;

}  // namespace

bool has_begun_to_end(unsigned long thread_id) {
  const auto id = static_cast<LONG>(thread_id);
  for (unsigned i = 0; i < kMaxEnding; ++i) {
    if (ending[i] == id) return true;
  }
  return false;
}

void forget_ending_thread(unsigned long thread_id) {
  forget(static_cast<LONG>(thread_id));
}

}  // namespace hookkit::os
