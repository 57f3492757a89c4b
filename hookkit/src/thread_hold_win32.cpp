// Holding the process's other threads on Windows. One query of the system's process table
// lists them (one request to the kernel, under Wine one round trip to its server, and no heap
// or loader lock, so it can be made again while threads are suspended). Every handle of a
// listing is opened before any of its threads is suspended; once they are all stopped
// thread_hold.cpp lists again, and any thread not seen yet (started meanwhile) is suspended
// and read. Handles are kept from one hold to the next.
#include <windows.h>
// After windows.h.
#include <winternl.h>

#include "ending_threads.h"
#include "os.h"
#include "thread_hold.h"
#include "thread_state.h"

namespace hookkit::os {
namespace {

using hold::kMaxHeld;
using hold::kMaxNamed;
constexpr DWORD kHoldAccess = THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT |
                              THREAD_QUERY_INFORMATION | SYNCHRONIZE;

// One hold: the listing it made last, the threads it suspended, the handles it closes.
struct SuspendHold {
  // The other threads of the process as the last listing found them, held and named ones;
  // false when the process had more threads than the list holds.
  DWORD listed[kMaxHeld + kMaxNamed];
  std::size_t listed_count;
  bool listed_every_thread;
  // The threads this hold suspended, in the first places (null where one could not be
  // suspended), with their ids.
  HANDLE opened[kMaxHeld];
  DWORD opened_id[kMaxHeld];
  std::size_t opened_count;
  // The handle of each stopped thread the commit works with, held or named.
  HANDLE stopped[kMaxHeld + kMaxNamed];
  // Handles of ended threads, closed while the other threads stand still.
  HANDLE ended[kMaxHeld];
  std::size_t ended_count;
};
SuspendHold hold_state;

// Threads kept open from one hold to the next, so that under Wine a commit does not pay two
// server round trips (open and close) for each thread while the threads run: a thread is
// opened when a hold first finds it and closed once a listing no longer does (it has ended).
// An open handle keeps its thread's id from being given to another thread, so the thread
// found open under an id is the thread listed with it.
struct KnownThread {
  DWORD id;
  HANDLE handle;
};
KnownThread known[kMaxHeld];
std::size_t known_count = 0;

// Closes the handles still open when the module holding this copy unloads.
struct KnownThreadsCloser {
  ~KnownThreadsCloser() {
    for (std::size_t i = 0; i < known_count; ++i) CloseHandle(known[i].handle);
    known_count = 0;
  }
} known_threads_closer;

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

using QuerySystemInformation = NTSTATUS(NTAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
using QueryThreadInformation = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

// An ntdll routine, looked up once when the module loads: the loader lock is then this
// thread's own, where a lookup during a commit could wait on a suspended thread that holds it.
// Looked up, not imported, so that the module imports only what every mod does.
template <typename Routine>
Routine look_up(const char* name) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return nullptr;
  return reinterpret_cast<Routine>(reinterpret_cast<void (*)()>(GetProcAddress(ntdll, name)));
}
const QuerySystemInformation query_system_information =
    look_up<QuerySystemInformation>("NtQuerySystemInformation");
const QueryThreadInformation query_thread_information =
    look_up<QueryThreadInformation>("NtQueryInformationThread");

// A thread's basic information (class 0 of NtQueryInformationThread).
struct BasicThreadInformation {
  LONG exit_status;
  void* teb;
  void* client_process;
  void* client_thread;
  ULONG_PTR affinity;
  LONG priority;
  LONG base_priority;
};

constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
constexpr int kListingTries = 4;
// Room for the system's process table, learned from the last listing.
ULONG table_size = 64 * 1024;

// Takes the ids of the process's threads, all but `self`, from the table in `table`.
void take_thread_ids(const void* table, DWORD process, DWORD self) {
  const auto* entry = static_cast<const SYSTEM_PROCESS_INFORMATION*>(table);
  while (HandleToUlong(entry->UniqueProcessId) != process) {
    if (entry->NextEntryOffset == 0) return;
    entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(
        reinterpret_cast<const char*>(entry) + entry->NextEntryOffset);
  }
  // The process's threads follow its entry.
  const auto* threads = reinterpret_cast<const SYSTEM_THREAD_INFORMATION*>(entry + 1);
  for (ULONG i = 0; i < entry->NumberOfThreads; ++i) {
    const DWORD id = HandleToUlong(threads[i].ClientId.UniqueThread);
    if (id == self) continue;
    if (hold_state.listed_count == sizeof hold_state.listed / sizeof hold_state.listed[0]) {
      hold_state.listed_every_thread = false;
      return;
    }
    hold_state.listed[hold_state.listed_count++] = id;
  }
}

// Lists the process's other threads from one query of the system's process table, where a
// Toolhelp snapshot costs Wine two or three server round trips for each thread of every
// process it serves. The table lives in pages of its own, not on the heap, whose lock a
// suspended thread may hold.
bool list_threads(DWORD process, DWORD self) {
  hold_state.listed_count = 0;
  hold_state.listed_every_thread = true;
  if (query_system_information == nullptr) return false;
  for (int tries = 0; tries < kListingTries; ++tries) {
    void* table = VirtualAlloc(nullptr, table_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (table == nullptr) return false;
    ULONG needed = 0;
    const NTSTATUS status =
        query_system_information(SystemProcessInformation, table, table_size, &needed);
    if (status >= 0) take_thread_ids(table, process, self);
    VirtualFree(table, 0, MEM_RELEASE);
    if (status >= 0) return true;
    if (status != kInfoLengthMismatch) return false;
    // Processes and threads may start before the next query: room for a quarter more.
    table_size = needed > table_size ? needed + needed / 4 : 2 * table_size;
  }
  return false;
}

bool is_listed(DWORD id) {
  for (std::size_t i = 0; i < hold_state.listed_count; ++i) {
    if (hold_state.listed[i] == id) return true;
  }
  return false;
}

// Takes the threads the first listing of a hold no longer finds out of the known ones.
void forget_ended_threads() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < known_count; ++i) {
    if (is_listed(known[i].id)) {
      known[kept++] = known[i];
    } else {
      hold_state.ended[hold_state.ended_count++] = known[i].handle;
      forget_ending_thread(known[i].id);
    }
  }
  known_count = kept;
}

void close_ended_threads() {
  for (std::size_t i = 0; i < hold_state.ended_count; ++i) CloseHandle(hold_state.ended[i]);
  hold_state.ended_count = 0;
}

// The listed thread's handle: the one kept from an earlier hold, or a new one (null when the thread
// cannot be opened, or when its id now names a thread of another process: the listed thread ended
// before it was opened).
HANDLE known_thread(DWORD id) {
  for (std::size_t i = 0; i < known_count; ++i) {
    if (known[i].id == id) return known[i].handle;
  }
  if (known_count == kMaxHeld) return nullptr;
  HANDLE thread = OpenThread(kHoldAccess, FALSE, id);
  if (thread == nullptr) return nullptr;
  if (GetProcessIdOfThread(thread) != GetCurrentProcessId()) {
    CloseHandle(thread);
    return nullptr;
  }
  known[known_count++] = KnownThread{id, thread};
  return thread;
}

// Whether the thread has ended (its exit code is set, or its handle signalled): it runs no
// code of the process any more, and is neither read nor counted as missed.
bool has_exited(HANDLE thread) {
  DWORD code = 0;
  return (GetExitCodeThread(thread, &code) && code != STILL_ACTIVE) ||
         WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

// Whether the thread has not begun to run: under Wine a thread's environment block is known
// only once the thread itself starts, and its creator may be one of the suspended threads,
// so reading its context would wait for good. Suspended before it starts, it stops before
// running any code of the process.
bool has_not_started(HANDLE thread) {
  BasicThreadInformation information = {};
  return query_thread_information != nullptr &&
         query_thread_information(thread, 0, &information, sizeof information, nullptr) >= 0 &&
         information.teb == nullptr;
}

// Where the thread stopped, what its registers and stack hold, and the contexts of exception
// handlers it is running. Reading the context also waits until a suspended thread has really
// stopped: SuspendThread only asks.
bool read_state(HANDLE thread, BlockSearch blocks, ThreadState* state) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_SEGMENTS;
  if (!GetThreadContext(thread, &context)) return false;
  Position stopped;
  stopped.ip = context.Eip;
  const DWORD registers[] = {context.Eax, context.Ecx, context.Edx, context.Ebx,
                             context.Esi, context.Edi, context.Ebp};
  for (std::size_t i = 0; i < sizeof registers / sizeof registers[0]; ++i) {
    stopped.registers[i] = registers[i];
  }
  auto selector = [](DWORD value) { return static_cast<std::uint16_t>(value & 0xFFFF); };
  const Selectors own{selector(context.SegCs), selector(context.SegSs), selector(context.SegDs),
                      selector(context.SegEs)};
  read_thread_state(stopped, context.Esp, own, blocks, state);
  return true;
}

bool add_stopped(HANDLE thread) {
  hold::Stopped& held = hold::stopped();
  if (!read_state(thread, held.blocks, &held.states[held.count])) return false;
  hold_state.stopped[held.count++] = thread;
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
    if (hold_state.opened_id[i] == id) return true;
  }
  return false;
}

// Lists the threads and puts each one not seen yet in this hold (nor a named one) in
// `opened`; returns how many `opened` holds now. Under Wine every question about a thread
// while the threads run is a server round trip that waits for a processor the running
// threads keep busy, so threads kept from earlier holds are asked nothing here. `missed` is set for
// a thread that cannot be held (no room, not opened, left unheld by a test) and when the listing
// fails or is cut.
std::size_t open_unseen_threads(std::size_t count, bool first_listing, const HANDLE* named,
                                std::size_t named_count, bool* missed) {
  if (!list_threads(GetCurrentProcessId(), GetCurrentThreadId())) {
    *missed = true;
    return count;
  }
  if (!hold_state.listed_every_thread) *missed = true;
  if (first_listing) forget_ended_threads();
  const std::size_t seen = count;
  for (std::size_t i = 0; i < hold_state.listed_count; ++i) {
    const DWORD id = hold_state.listed[i];
    if (is_named(id, named, named_count) || is_opened(id, seen)) continue;
    if (count == kMaxHeld || is_left_unheld(id)) {
      *missed = true;
      continue;
    }
    HANDLE thread = known_thread(id);
    if (thread == nullptr) {
      *missed = true;
      continue;
    }
    hold_state.opened_id[count] = id;
    hold_state.opened[count++] = thread;
  }
  return count;
}

// Suspends the threads opened[from, to); one that cannot be suspended is not held (unless it
// has ended meanwhile). Every suspension is asked for before any is waited for, so the waits
// overlap.
void suspend_threads(std::size_t from, std::size_t to, bool* missed) {
  for (std::size_t i = from; i < to; ++i) {
    if (SuspendThread(hold_state.opened[i]) == static_cast<DWORD>(-1)) {
      *missed |= !has_exited(hold_state.opened[i]);
      hold_state.opened[i] = nullptr;
    }
  }
}

// Reads the suspended threads opened[from, to), which waits until each has really stopped.
// A thread that has begun to end is not waited for: under Wine its last steps run with its
// signals blocked, where it never stops, and it may wait there for a lock a held thread owns.
// It may still run code of the process on its way out, so it counts as not held. Asked only
// after the thread was asked to stop: one that blocks its signals for good has noted itself
// before that, and one that had not noted itself by then takes the request first, and stops.
void read_threads(std::size_t from, std::size_t to, bool* missed) {
  for (std::size_t i = from; i < to; ++i) {
    if (hold_state.opened[i] == nullptr || has_not_started(hold_state.opened[i])) continue;
    if (has_begun_to_end(hold_state.opened_id[i])) {
      *missed |= !has_exited(hold_state.opened[i]);
      continue;
    }
    if (has_exited(hold_state.opened[i])) continue;
    // A thread whose state cannot be read is not known to be anywhere safe.
    if (!add_stopped(hold_state.opened[i])) *missed |= !has_exited(hold_state.opened[i]);
  }
}

}  // namespace

#ifdef HOOKKIT_TEST_SEAMS
void leave_thread_unheld(unsigned long thread_id) {
  left_unheld = static_cast<DWORD>(thread_id);
}
#endif

bool hold::begin() {
  hold_state.opened_count = 0;
  return true;
}

std::size_t hold::add_unseen(std::size_t found, bool first_listing, const HANDLE* named,
                             std::size_t named_count, bool* missed) {
  hold_state.opened_count = open_unseen_threads(found, first_listing, named, named_count, missed);
  return hold_state.opened_count;
}

bool hold::stop(std::size_t from, std::size_t to, bool* missed) {
  suspend_threads(from, to, missed);
  read_threads(from, to, missed);
  return true;
}

// The named threads are suspended already (since their naming): they are only read.
void hold::finish(std::size_t, const HANDLE* named, std::size_t named_count, bool*) {
  for (std::size_t i = 0; i < named_count && i < kMaxNamed; ++i) add_stopped(named[i]);
  close_ended_threads();
}

bool hold::move_own(std::size_t index, std::uintptr_t ip) {
  CONTEXT context = {};
  context.ContextFlags = CONTEXT_CONTROL;
  if (!GetThreadContext(hold_state.stopped[index], &context)) return false;
  context.Eip = static_cast<DWORD>(ip);
  return SetThreadContext(hold_state.stopped[index], &context) != 0;
}

void release_held_threads() {
  for (std::size_t i = 0; i < hold_state.opened_count; ++i) {
    if (hold_state.opened[i] == nullptr) continue;
    ResumeThread(hold_state.opened[i]);
  }
  hold_state.opened_count = 0;
  hold::stopped().count = 0;
}

}  // namespace hookkit::os
