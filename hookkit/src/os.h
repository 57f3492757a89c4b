// The operating-system services the engine needs, behind the project's own types. Only the
// files behind this header talk to the OS: os_posix.cpp and os_win32.cpp, the thread holds
// thread_hold_posix.cpp and thread_hold_win32.cpp (their common rule is thread_hold.cpp),
// saved_context_posix.cpp and saved_context_win32.cpp, which tell a saved context on a stack,
// and ending_threads_win32.cpp, which the Windows hold asks.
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

// Makes every processor running a thread of the process fetch code afresh, as cross-modified
// code needs between the steps of a live write (best effort where the OS offers no means).
void serialize_instruction_fetch();

// Reads up to `count` words of memory from `address` on, as a stopped thread's stack holds
// them, into `words`; returns how many were read, ending at the first word that cannot be
// read. An unreadable address never faults the caller: the top words of a thread that has
// hardly started may lie past its stack's end.
std::size_t read_stack_words(std::uintptr_t address, std::uintptr_t* words, std::size_t count);

// The calling thread's id in the OS (never 0): a transaction belongs to the thread that began
// it.
unsigned long current_thread_id();

// Threads named to a transaction.
bool is_calling_thread(HANDLE thread);
// Windows only: stop and restart a named thread. Elsewhere suspending fails: a thread cannot
// be named from outside there.
bool suspend_thread(HANDLE thread);
void resume_thread(HANDLE thread);

// One stopped thread as the commit sees it, read once when the hold has stopped it: where it
// will resume and which addresses it holds (a code address in a register or in the top words
// of its stack may be a jump or call it is about to make).
inline constexpr std::size_t kStackWordsChecked = 16;
struct Position {
  std::uintptr_t ip = 0;
  std::uintptr_t registers[7] = {};               // eax ecx edx ebx esi edi ebp
  std::uintptr_t stack[kStackWordsChecked] = {};  // the top words, from esp upwards
  std::size_t stack_words = 0;                    // of those, the ones that could be read
};
// A thread interrupted by a handler (a signal handler on Linux, an exception handler on
// Windows) resumes, when the handler returns, from the context the system saved on its stack:
// that context's instruction pointer is a position like the thread's own. The stack is read
// this far above the stack pointer for such contexts and for addresses of blocks.
inline constexpr std::size_t kStackWordsScanned = 4096;
inline constexpr std::size_t kMaxSavedContexts = 4;
inline constexpr std::size_t kMaxDeepReferences = 16;
// What a hold looks for deep in the stacks: a word inside [low, high) is asked `holding` for the
// first address of the block (of this copy) it lies in, 0 for none.
struct BlockSearch {
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
  std::uintptr_t (*holding)(std::uintptr_t word) = nullptr;
};
struct ThreadState {
  // [0] where the thread itself stopped; then each saved context found with certainty, the
  // innermost first.
  Position positions[1 + kMaxSavedContexts];
  std::size_t position_count = 0;
  std::uintptr_t* saved_ip[1 + kMaxSavedContexts] = {};  // where a saved context keeps it
  // The blocks (their first addresses) that deeper words of the stack point into: a context
  // not recognized, or one past the ones kept, may return into them. When more than
  // kMaxDeepReferences are found the thread counts as pointing into every block of the range.
  std::uintptr_t deep[kMaxDeepReferences] = {};
  std::size_t deep_count = 0;
  bool deep_overflow = false;
};

// Holds every other thread of the process still for a commit: all but the caller and the
// `named` ones (already suspended), which are taken into the hold's list of stopped threads
// but left suspended by the release. The threads are listed, stopped and read, then listed
// again until a listing finds none new, so that a thread started meanwhile is held too. The
// signal handler is installed before the first thread stops and the listings take no lock
// (system calls only, no allocation), so no held thread can own a lock the committer needs. A
// thread that cannot be held (it blocks the signal for good, does not answer within a bounded
// wait, has begun to end on Windows, is beyond the capacity, or new threads keep appearing past
// the bound on listings) runs
// on: only the order of the writes protects it, and the blocks the commit removes are kept.
void hold_other_threads(const HANDLE* named, std::size_t named_count, BlockSearch blocks = {});
// Whether the last hold stopped every other thread it could find in the process: only then
// may a commit free a block that a thread might still be running in.
bool held_every_thread();
// The threads the hold stopped (held and named), each read once.
std::size_t held_thread_count();
const ThreadState& held_thread(std::size_t index);
// Moves the index-th stopped thread's position (0: its own instruction pointer, else a saved
// context's); its record follows.
void move_held_thread(std::size_t index, std::size_t position, std::uintptr_t ip);
void release_held_threads();

// Runs `step` with every other thread held (see hold_other_threads) and releases them exactly
// once, whatever the step returns: a commit and its failure path run inside one hold.
template <typename Step>
auto while_others_held(const HANDLE* named, std::size_t named_count, BlockSearch blocks,
                       Step step) {
  hold_other_threads(named, named_count, blocks);
  const auto result = step();
  release_held_threads();
  return result;
}

#ifdef HOOKKIT_TEST_SEAMS
// Tests only (never in a mod's copy): how many threads the holds so far found only in a later
// listing, that is started while a hold was under way.
std::size_t threads_found_by_later_listings();
// The hold leaves the thread with this id running, as if
// it could not be suspended. 0 holds every thread again.
void leave_thread_unheld(unsigned long thread_id);
// Runs `step` once in the next hold, after the threads of its first listing are stopped and
// before it lists again (a thread the step starts is one started during the hold); null none.
void between_listings_once(void (*step)());
// Linux: every held thread sleeps this long in the handler after it has counted itself out,
// as if preempted there; 0 none.
void delay_leaving_the_handler(long nanoseconds);
#endif

}  // namespace hookkit::os
