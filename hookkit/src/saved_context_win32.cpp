// Windows: the CONTEXT records of exception dispatch. When a thread takes an exception the
// system saves its registers in a CONTEXT record on the thread's stack and hands its address
// to the handlers (the dispatcher's argument, the EXCEPTION_POINTERS); a handler that
// continues execution resumes the thread from it. Recognized with certainty by two things
// together: the record's flags name an i386 context with its control and integer registers,
// its segment selectors are the thread's own and the flags register's fixed bit is set; and a
// word between the stack pointer and the record holds the record's address.
#include <windows.h>

#include <cstddef>

#include "thread_state.h"

namespace hookkit::os {
namespace {

constexpr std::size_t kContextWords = sizeof(CONTEXT) / sizeof(std::uintptr_t);
constexpr DWORD kFlagsNeeded = CONTEXT_i386 | CONTEXT_CONTROL | CONTEXT_INTEGER;
// CONTEXT_i386 with every part a context may hold.
constexpr DWORD kFlagsKnown = CONTEXT_i386 | 0x7F;
constexpr DWORD kEflagsAlwaysSet = 2;

std::uint16_t low16(std::uintptr_t word) {
  return static_cast<std::uint16_t>(word & 0xFFFF);
}

bool is_context(const std::uintptr_t* c, const Selectors& own) {
  const auto flags = static_cast<DWORD>(c[0]);
  auto at = [c](std::size_t offset) { return c[offset / sizeof(std::uintptr_t)]; };
  return (flags & kFlagsNeeded) == kFlagsNeeded && (flags & ~kFlagsKnown) == 0 &&
         low16(at(offsetof(CONTEXT, SegCs))) == own.cs &&
         low16(at(offsetof(CONTEXT, SegSs))) == own.ss &&
         low16(at(offsetof(CONTEXT, SegDs))) == own.ds &&
         low16(at(offsetof(CONTEXT, SegEs))) == own.es &&
         (at(offsetof(CONTEXT, EFlags)) & kEflagsAlwaysSet) != 0;
}

bool is_pointed_to(const std::uintptr_t* words, std::size_t at, std::uintptr_t address) {
  for (std::size_t i = 0; i < at; ++i) {
    if (words[i] == address) return true;
  }
  return false;
}

bool saved_context_at(const std::uintptr_t* words, std::size_t count, std::size_t at,
                      std::uintptr_t base, const Selectors& own, SavedContext* found) {
  if (count - at < kContextWords) return false;
  const std::uintptr_t* c = &words[at];
  if (!is_context(c, own) || !is_pointed_to(words, at, base + at * sizeof(std::uintptr_t))) {
    return false;
  }
  auto at_offset = [c](std::size_t offset) { return c[offset / sizeof(std::uintptr_t)]; };
  found->position.ip = at_offset(offsetof(CONTEXT, Eip));
  const std::size_t order[] = {offsetof(CONTEXT, Eax), offsetof(CONTEXT, Ecx),
                               offsetof(CONTEXT, Edx), offsetof(CONTEXT, Ebx),
                               offsetof(CONTEXT, Esi), offsetof(CONTEXT, Edi),
                               offsetof(CONTEXT, Ebp)};
  for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
    found->position.registers[i] = at_offset(order[i]);
  }
  found->esp = at_offset(offsetof(CONTEXT, Esp));
  found->ip_word = at + offsetof(CONTEXT, Eip) / sizeof(std::uintptr_t);
  return true;
}

}  // namespace

std::size_t find_saved_contexts(const std::uintptr_t* words, std::size_t count, std::uintptr_t base,
                                const Selectors& own, SavedContext* found, std::size_t capacity) {
  std::size_t contexts = 0;
  for (std::size_t at = 0; at < count && contexts < capacity; ++at) {
    if (saved_context_at(words, count, at, base, own, &found[contexts])) ++contexts;
  }
  return contexts;
}

}  // namespace hookkit::os
