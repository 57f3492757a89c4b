// Holding the process's other threads on Windows. NtGetNextThread walks the process's threads,
// handing out a handle to each: a system call that takes no heap or loader lock, so the walk
// can be made again while threads are suspended. Every handle of a listing is opened before
// any of its threads is suspended; once they are all stopped the threads are listed again, and
// any thread not seen yet (started meanwhile) is suspended and read, until a listing finds none
// new.
#include <windows.h>

#include "os.h"

namespace hookkit::os {
namespace {

constexpr std::size_t kMaxHeld = 256;
constexpr std::size_t kMaxNamed = 64;
// Listings of the threads one hold makes at most: each after the threads of the one before
// have stopped.
constexpr int kMaxListings = 16;
constexpr DWORD kHoldAccess =
    THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION;

// ntdll's NtGetNextThread (Windows Vista and later), looked up before the first thread stops.
using NextThreadFn = LONG(NTAPI*)(HANDLE process, HANDLE thread, ACCESS_MASK access,
                                  ULONG attributes, ULONG flags, HANDLE* next);
NextThreadFn next_thread = nullptr;
// ntdll's NtQueryInformationThread, for a thread's basic information (class 0).
struct BasicThreadInformation {
  LONG exit_status;
  void* teb;
  void* client_process;
  void* client_thread;
  ULONG_PTR affinity;
  LONG priority;
  LONG base_priority;
};
using QueryThreadFn = LONG(NTAPI*)(HANDLE thread, ULONG information_class, void* information,
                                   ULONG length, ULONG* returned);
QueryThreadFn query_thread = nullptr;
bool looked_up = false;

// The threads this hold opened and suspended, in the first `opened_count` places (null where
// one could not be suspended).
HANDLE opened[kMaxHeld];
DWORD opened_id[kMaxHeld];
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

bool is_opened(DWORD id, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (opened_id[i] == id) return true;
  }
  return false;
}

// Whether the thread has ended (its exit code is set, or its handle signalled): it runs no
// code of the process any more, and is neither read nor counted as missed.
bool has_exited(HANDLE thread) {
  DWORD code = 0;
  return (GetExitCodeThread(thread, &code) && code != STILL_ACTIVE) ||
         WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// Walks the process's threads and keeps a handle to each one not seen yet in this hold (nor
// the caller, nor a named one) in `opened`; returns how many `opened` holds now. `missed` is
// set for a thread that cannot be held (no room, left unheld by a test).
std::size_t open_unseen_threads(std::size_t count, const HANDLE* named, std::size_t named_count,
                                bool* missed) {
  const DWORD self = GetCurrentThreadId();
  const std::size_t seen = count;
  HANDLE cursor = nullptr;
  bool keep_cursor = false;
  for (;;) {
    HANDLE thread = nullptr;
    const LONG status = next_thread(GetCurrentProcess(), cursor, kHoldAccess, 0, 0, &thread);
    if (cursor != nullptr && !keep_cursor) CloseHandle(cursor);
    if (status < 0 || thread == nullptr) break;
    cursor = thread;
    keep_cursor = false;
    const DWORD id = GetThreadId(thread);
    if (id == self || is_named(id, named, named_count) || is_opened(id, seen) ||
        has_exited(thread)) {
      continue;
    }
    if (count == kMaxHeld || is_left_unheld(id)) {
      *missed = true;
      continue;
    }
    opened_id[count] = id;
    opened[count++] = thread;
    keep_cursor = true;
  }
  return count;
}

// Suspends the threads opened[from, to); one that cannot be suspended is not held (unless it
// has ended meanwhile).
void suspend_threads(std::size_t from, std::size_t to, bool* missed) {
  for (std::size_t i = from; i < to; ++i) {
    if (SuspendThread(opened[i]) == static_cast<DWORD>(-1)) {
      *missed |= !has_exited(opened[i]);
      CloseHandle(opened[i]);
      opened[i] = nullptr;
    }
  }
}

// Whether the thread has not begun to run: under Wine a thread's environment block is known
// only once the thread itself starts, and its creator may be one of the suspended threads,
// so reading its context would wait for good. Suspended before it starts, it stops before
// running any code of the process.
bool has_not_started(HANDLE thread) {
  BasicThreadInformation information = {};
  return query_thread != nullptr &&
         query_thread(thread, 0, &information, sizeof information, nullptr) >= 0 &&
         information.teb == nullptr;
}

// Reads the suspended threads opened[from, to), which waits until each has really stopped.
void read_threads(std::size_t from, std::size_t to, bool* missed) {
  for (std::size_t i = from; i < to; ++i) {
    if (opened[i] == nullptr || has_not_started(opened[i]) || has_exited(opened[i])) continue;
    // A thread whose state cannot be read is not known to be anywhere safe.
    if (!add_stopped(opened[i])) *missed |= !has_exited(opened[i]);
  }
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
  if (!looked_up) {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    next_thread = reinterpret_cast<NextThreadFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtGetNextThread")));
    query_thread = reinterpret_cast<QueryThreadFn>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryInformationThread")));
    looked_up = true;
  }
  if (next_thread == nullptr) return;
  bool missed = false;  // a thread of a listing that is not held
  bool none_new = false;
  for (int listing = 0; listing < kMaxListings; ++listing) {
    const std::size_t before = opened_count;
    opened_count = open_unseen_threads(opened_count, named, named_count, &missed);
    if (opened_count == before) {
      none_new = true;
      break;
    }
    suspend_threads(before, opened_count, &missed);
    read_threads(before, opened_count, &missed);
  }
  for (std::size_t i = 0; i < named_count && i < kMaxNamed; ++i) add_stopped(named[i]);
  every_thread_held = none_new && !missed;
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
