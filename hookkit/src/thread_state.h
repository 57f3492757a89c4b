// Reading a stopped thread's state, the same on every OS: where it stopped, the contexts the
// system saved on its stack for handlers it is running (each a position it will resume at),
// and the addresses of blocks deeper on its stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os.h"

namespace hookkit::os {

// The segment selectors a thread runs with: a context the system saves for it holds the same
// ones, which is part of how such a context is told from other words.
struct Selectors {
  std::uint16_t cs = 0;
  std::uint16_t ss = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
};

// A context the system saved, found in words read from a stack.
struct SavedContext {
  Position position;        // its instruction pointer and registers (the stack is read later)
  std::uintptr_t esp = 0;   // the stack pointer it resumes with
  std::size_t ip_word = 0;  // the index of the word holding its instruction pointer
};

// Each OS's own (saved_context_posix.cpp, saved_context_win32.cpp): the contexts the system
// saved for handlers among `words` (words[0] lies at address `base`), recognized with
// certainty by their layout, the innermost first; at most `capacity`, and how many.
// The scan over the words stays in each OS's file beside its test of one word, so that the
// test is inlined: a call for each of the thousands of words of every held thread made the
// hold eight times slower where every call takes a frame (AddressSanitizer's fake stacks).
std::size_t find_saved_contexts(const std::uintptr_t* words, std::size_t count, std::uintptr_t base,
                                const Selectors& own, SavedContext* found, std::size_t capacity);

// Fills `state` for a thread stopped at `stopped` (instruction pointer and registers) with
// stack pointer `esp`: its top words, the saved contexts within kStackWordsScanned words above
// `esp`, and the words there that point into `blocks`.
void read_thread_state(const Position& stopped, std::uintptr_t esp, const Selectors& own,
                       BlockSearch blocks, ThreadState* state);

}  // namespace hookkit::os
