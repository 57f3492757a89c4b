// Holding every other thread for a commit. The rule, written once (thread_hold.cpp): list the
// threads, stop and read those not seen yet, and list again until a listing finds none new,
// within the limits below. Each OS lists, stops and reads its own way (thread_hold_posix.cpp:
// a signal and a futex; thread_hold_win32.cpp: the system's process table and
// SuspendThread), and keeps its own state of one hold in one object.
#pragma once

#include <cstddef>

#include "os.h"

namespace hookkit::os::hold {

// Threads one hold stops at most besides the named ones, and the named ones at most.
inline constexpr std::size_t kMaxHeld = 256;
inline constexpr std::size_t kMaxNamed = 64;
// Listings one hold makes at most: each after the threads found by the one before have
// stopped. Past that the threads are not known to be all held.
inline constexpr int kMaxListings = 16;

// What a hold gives the commit: every stopped thread (held or named), read once.
struct Stopped {
  ThreadState states[kMaxHeld + kMaxNamed];
  std::size_t count = 0;
  BlockSearch blocks;  // what the readers look for deep in the stacks
};
Stopped& stopped();

// The OS's part, called by the rule in this order. `missed` is set for every thread found that
// cannot be held.
// Gets ready for a hold; false when no thread can be held at all.
bool begin();
// Lists the threads and adds those not among the first `found` of this hold (nor the caller,
// nor a named one); returns how many are found now.
std::size_t add_unseen(std::size_t found, bool first_listing, const HANDLE* named,
                       std::size_t named_count, bool* missed);
// Stops the threads found [from, to) and waits until each has stopped, is gone or is given up
// on. False when none can be stopped (the hold ends there).
bool stop(std::size_t from, std::size_t to, bool* missed);
// After the last listing: reads what is still to be read into stopped(), named threads too.
void finish(std::size_t found, const HANDLE* named, std::size_t named_count, bool* missed);
// Sets the index-th stopped thread's own instruction pointer; false when it could not.
bool move_own(std::size_t index, std::uintptr_t ip);

}  // namespace hookkit::os::hold
