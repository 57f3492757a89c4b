#include "thread_hold.h"

namespace hookkit::os {
namespace {

hold::Stopped stopped_threads;
bool every_thread_held = false;

#ifdef HOOKKIT_TEST_SEAMS
std::size_t late_found = 0;
void count_late_found(std::size_t threads) {
  late_found += threads;
}
void (*between_listings)() = nullptr;
void run_between_listings() {
  void (*step)() = between_listings;
  between_listings = nullptr;
  if (step != nullptr) step();
}
#else
constexpr void count_late_found(std::size_t) {}
constexpr void run_between_listings() {}
#endif

}  // namespace

hold::Stopped& hold::stopped() {
  return stopped_threads;
}

// A thread started meanwhile (by a thread not yet stopped, or one whose start was under way)
// is found by a later listing. Once every listed thread has stopped none of them can start
// another, so a listing that finds none new ends the hold; past kMaxListings it ends with the
// threads not known to be all held.
void hold_other_threads(const HANDLE* named, std::size_t named_count, BlockSearch blocks) {
  stopped_threads.count = 0;
  stopped_threads.blocks = blocks;
  every_thread_held = false;
  if (!hold::begin()) return;
  bool missed = false;
  bool none_new = false;
  std::size_t found = 0;
  for (int listing = 0; listing < hold::kMaxListings; ++listing) {
    const std::size_t before = found;
    found = hold::add_unseen(found, listing == 0, named, named_count, &missed);
    if (found == before) {
      none_new = true;
      break;
    }
    if (listing > 0) count_late_found(found - before);
    if (!hold::stop(before, found, &missed)) break;
    run_between_listings();
  }
  hold::finish(found, named, named_count, &missed);
  every_thread_held = none_new && !missed;
}

bool held_every_thread() {
  return every_thread_held;
}

std::size_t held_thread_count() {
  return stopped_threads.count;
}

const ThreadState& held_thread(std::size_t index) {
  return stopped_threads.states[index];
}

void move_held_thread(std::size_t index, std::size_t position, std::uintptr_t ip) {
  ThreadState& state = stopped_threads.states[index];
  if (position > 0) {
    // In the thread's own stack, which stands still while the thread is held.
    *state.saved_ip[position] = ip;
  } else if (!hold::move_own(index, ip)) {
    return;
  }
  state.positions[position].ip = ip;
}

#ifdef HOOKKIT_TEST_SEAMS
std::size_t threads_found_by_later_listings() {
  return late_found;
}

void between_listings_once(void (*step)()) {
  between_listings = step;
}
#endif

}  // namespace hookkit::os
