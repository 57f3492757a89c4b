// The event log.
#include "hostsim/events.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "hostsim/probe.h"
#include "state.h"

namespace hostsim {
namespace {

// A thread's log is made at its first use and kept in a process-wide list from then on: a
// thread-local object with a destructor is not dependable at thread exit with the Windows
// runtime, and the few threads of a test process that record events cost little to keep.
std::vector<Event>& Log() {
  // A plain pointer needs no destructor at thread exit; the vector it points to belongs to the
  // shared list below.
  thread_local std::vector<Event>* log = nullptr;
  if (log == nullptr) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<std::vector<Event>>> logs;
    // The list is shared by all threads, so adding to it needs the lock. Later calls on the same
    // thread skip this block and take no lock.
    std::lock_guard<std::mutex> lock(mutex);
    logs.push_back(std::make_unique<std::vector<Event>>());
    // Points at the heap-allocated vector, not at the list's slot, so it stays valid when the list
    // grows and moves its unique_ptrs.
    log = logs.back().get();
  }
  return *log;
}

// Copies the bits instead of converting the number: 0x3F800000 gives 1.0. memcpy avoids the
// aliasing trouble of a pointer cast.
float AsFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Hex(std::uint32_t value) {
  // The longest result, 0xffffffff, needs 11 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

std::string Words(const std::vector<std::uint32_t>& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += ",";
    // Small values read better in decimal (positions, ids); the rest as hexadecimal.
    const std::int32_t as_int = static_cast<std::int32_t>(words[i]);
    // Both bounds are exclusive: 0xFFFFFFFF prints as -1 and 99999 in decimal, but 100000 prints
    // as 0x186a0.
    out += (as_int > -100000 && as_int < 100000) ? std::to_string(as_int) : Hex(words[i]);
  }
  return out + "]";
}

}  // namespace

const char* RoutineName(Routine routine) {
  return RowOf(routine).name;
}

// Reads argument word i as a float; at() throws std::out_of_range when the event has fewer words.
float Event::Float(std::size_t i) const {
  return AsFloat(args.at(i));
}
float Event::ReadFloat(std::size_t i) const {
  return AsFloat(read.at(i));
}

// Gives the calling thread's live log, not a copy. Recording or clearing on this thread can
// invalidate iterators and element references taken from it.
const std::vector<Event>& Events() {
  return Log();
}

// Returns copies in recording order, which stay usable after ClearEvents.
std::vector<Event> EventsOf(Routine routine) {
  std::vector<Event> out;
  for (const Event& event : Log()) {
    if (event.routine == routine) out.push_back(event);
  }
  return out;
}

std::size_t CountOf(Routine routine) {
  std::size_t count = 0;
  for (const Event& event : Log()) count += event.routine == routine;
  return count;
}

// Empties the calling thread's log only; other threads keep theirs.
void ClearEvents() {
  Log().clear();
}

void Record(Event event) {
  // Measured from this function's own frame, so the depth covers the routine that records as well.
  // It is 0 when no probe call is in progress on this thread.
  event.depth = StackDepthBelowProbe(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
  Log().push_back(std::move(event));
}

// Leaves out a zero receiver, an empty text and an empty read list, but args are printed even when
// empty. A FindItemRecord event holding just the argument 7 becomes: FindItemRecord args=[7].
std::string Describe(const Event& event) {
  std::string line = RoutineName(event.routine);
  if (event.receiver) line += " this=" + Hex(event.receiver);
  line += " args=" + Words(event.args);
  if (!event.text.empty()) line += " text=\"" + event.text + "\"";
  if (!event.read.empty()) line += " read=" + Words(event.read);
  return line;
}

std::string DescribeAll() {
  std::string out;
  for (const Event& event : Log()) out += Describe(event) + "\n";
  return out;
}

}  // namespace hostsim
