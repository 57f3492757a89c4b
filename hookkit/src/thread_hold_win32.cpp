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
constexpr std::size_t kMaxNamed = 64;

// The threads this hold opened and suspended, in the first `opened_count` places (null where
// one could not be suspended).
HANDLE opened[kMaxHeld];
std::size_t opened_count = 0;
// Every stopped thread the commit works with, held or named, read once.
HANDLE stopped[kMaxHeld + kMaxNamed];
ThreadState states[kMaxHeld + kMaxNamed];
std::size_t stopped_count = 0;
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

// Where the thread stopped and what its registers and top stack words hold. Reading the
// context also waits until a suspended thread has really stopped: SuspendThread only asks.
bool read_state(HANDLE thread, ThreadState* state) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
  if (!GetThreadContext(thread, &context)) return false;
  state->ip = context.Eip;
  const DWORD registers[] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                             context.Esi, context.Edi, context.Ebp};
  for (std::size_t i = 0; i < sizeof registers / sizeof registers[0]; ++i) {
    state->registers[i] = registers[i];
  }
  state->stack_words = read_stack_words(context.Esp, state->stack, kStackWordsChecked);
  return true;
}

bool add_stopped(HANDLE thread) {
  if (!read_state(thread, &states[stopped_count])) return false;
  stopped[stopped_count++] = thread;
  return true;
}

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

void hold_other_threads(const HANDLE* named, std::size_t named_count) {
  opened_count = 0;
  stopped_count = 0;
  every_thread_held = false;
  bool missed = false;  // a thread of the snapshot that is not held
  const DWORD process = GetCurrentProcessId();
  const DWORD self = GetCurrentThreadId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == self ||
        is_named(entry.th32ThreadID, named, named_count)) {
      continue;
    }
    if (opened_count == kMaxHeld || is_left_unheld(entry.th32ThreadID)) {
      missed = true;
      continue;
    }
    HANDLE thread = OpenThread(
        THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION,
        FALSE, entry.th32ThreadID);
    if (thread != nullptr) {
      opened[opened_count++] = thread;
    } else {
      missed = true;
    }
  }
  CloseHandle(snapshot);

  for (std::size_t i = 0; i < opened_count; ++i) {
    if (SuspendThread(opened[i]) == static_cast<DWORD>(-1)) {
      CloseHandle(opened[i]);
      opened[i] = nullptr;
      missed = true;
    }
  }
  for (std::size_t i = 0; i < opened_count; ++i) {
    // A thread whose state cannot be read is not known to be anywhere safe.
    if (opened[i] != nullptr && !add_stopped(opened[i])) missed = true;
  }
  for (std::size_t i = 0; i < named_count && i < kMaxNamed; ++i) add_stopped(named[i]);
  // A thread that starts after the snapshot is not known here: it begins in its start
  // routine, and only the order of the writes protects it.
  every_thread_held = !missed;
}

bool held_every_thread() {
  return every_thread_held;
}

std::size_t held_thread_count() {
  return stopped_count;
}

const ThreadState& held_thread(std::size_t index) {
  return states[index];
}

void move_held_thread(std::size_t index, std::uintptr_t ip) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  if (!GetThreadContext(stopped[index], &context)) return;
  context.Eip = static_cast<DWORD>(ip);
  if (SetThreadContext(stopped[index], &context)) states[index].ip = ip;
}

void release_held_threads() {
  for (std::size_t i = 0; i < opened_count; ++i) {
    if (opened[i] == nullptr) continue;
    ResumeThread(opened[i]);
    CloseHandle(opened[i]);
  }
  opened_count = 0;
  stopped_count = 0;
}

}  // namespace hookkit::os
