// Holding the process's other threads on Windows: a Toolhelp snapshot lists them and every
// handle is opened first; only then are they suspended, so that no suspended thread can hold
// the heap lock or the loader lock the snapshot or OpenThread might take.
#include <windows.h>
// After windows.h.
#include <tlhelp32.h>

#include "os.h"

namespace hookkit::os {
namespace {

constexpr std::size_t kMaxHeld = 256;

HANDLE held[kMaxHeld];  // null where a thread could not be suspended
std::size_t held_count = 0;
bool every_thread_held = false;

#ifdef HOOKKIT_TEST_SEAMS
DWORD left_unheld = 0;
bool is_left_unheld(DWORD id) {
  return id != 0 && id == left_unheld;
}
#else
constexpr bool is_left_unheld(DWORD) {
  return false;
}
#endif

bool is_named(DWORD id, const HANDLE* named, std::size_t named_count) {
  for (std::size_t i = 0; i < named_count; ++i) {
    if (GetThreadId(named[i]) == id) return true;
  }
  return false;
}

}  // namespace

#ifdef HOOKKIT_TEST_SEAMS
void leave_thread_unheld(unsigned long thread_id) {
  left_unheld = static_cast<DWORD>(thread_id);
}
#endif

std::size_t hold_other_threads(const HANDLE* named, std::size_t named_count) {
  held_count = 0;
  every_thread_held = false;
  bool missed = false;  // a thread of the snapshot that is not held
  const DWORD process = GetCurrentProcessId();
  const DWORD self = GetCurrentThreadId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self ||
        is_named(entry.th32ThreadID, named, named_count)) {
      continue;
    }
    if (held_count == kMaxHeld || is_left_unheld(entry.th32ThreadID)) {
      missed = true;
      continue;
    }
    HANDLE thread = OpenThread(
        THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION,
        FALSE, entry.th32ThreadID);
    if (thread != nullptr) {
      held[held_count++] = thread;
    } else {
      missed = true;
    }
  }
  CloseHandle(snapshot);

  std::size_t suspended = 0;
  for (std::size_t i = 0; i < held_count; ++i) {
    if (SuspendThread(held[i]) == static_cast<DWORD>(-1)) {
      CloseHandle(held[i]);
      held[i] = nullptr;
      missed = true;
      continue;
    }
    ++suspended;
  }
  // SuspendThread only asks; reading the context waits until the thread has stopped.
  for (std::size_t i = 0; i < held_count; ++i) {
    ThreadState state;
    if (held[i] != nullptr) get_thread_state(held[i], &state);
  }
  // A thread that starts after the snapshot is not known here: it begins in its start
  // routine, and only the order of the writes protects it.
  every_thread_held = !missed;
  return suspended;
}

bool held_every_thread() {
  return every_thread_held;
}

std::size_t held_thread_count() {
  return held_count;
}

bool held_thread_state(std::size_t index, ThreadState* state) {
  return index < held_count && held[index] != nullptr && get_thread_state(held[index], state);
}

bool move_held_thread(std::size_t index, std::uintptr_t ip) {
  return index < held_count && held[index] != nullptr && set_instruction_pointer(held[index], ip);
}

void release_held_threads() {
  for (std::size_t i = 0; i < held_count; ++i) {
    if (held[i] == nullptr) continue;
    ResumeThread(held[i]);
    CloseHandle(held[i]);
  }
  held_count = 0;
}

}  // namespace hookkit::os
