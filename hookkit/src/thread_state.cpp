#include "thread_state.h"

#include <cstring>

namespace hookkit::os {
namespace {

// The words of the stack being read: one thread at a time, by the committer only.
std::uintptr_t scanned[kStackWordsScanned];

// A deeper word that points into one of this copy's blocks keeps that block.
void keep_deep_reference(std::uintptr_t word, const BlockSearch& blocks, ThreadState* state) {
  const std::uintptr_t block = blocks.holding(word);
  if (block == 0) return;
  for (std::size_t i = 0; i < state->deep_count; ++i) {
    if (state->deep[i] == block) return;
  }
  if (state->deep_count == kMaxDeepReferences) {
    state->deep_overflow = true;
    return;
  }
  state->deep[state->deep_count++] = block;
}

// The top words of the stack at `esp`: from the words read when they are among them.
void read_top_words(std::uintptr_t esp, std::uintptr_t base, std::size_t count,
                    Position* position) {
  const std::uintptr_t index = (esp - base) / sizeof(std::uintptr_t);
  if (esp >= base && esp % sizeof(std::uintptr_t) == base % sizeof(std::uintptr_t) &&
      index < count) {
    const std::size_t words =
        count - index < kStackWordsChecked ? count - index : kStackWordsChecked;
    std::memcpy(position->stack, &scanned[index], words * sizeof(std::uintptr_t));
    position->stack_words = words;
    return;
  }
  position->stack_words = read_stack_words(esp, position->stack, kStackWordsChecked);
}

}  // namespace

void read_thread_state(const Position& stopped, std::uintptr_t esp, const Selectors& own,
                       BlockSearch blocks, ThreadState* state) {
  state->positions[0] = stopped;
  state->saved_ip[0] = nullptr;
  state->position_count = 1;
  state->deep_count = 0;
  state->deep_overflow = false;
  const std::size_t count = read_stack_words(esp, scanned, kStackWordsScanned);
  read_top_words(esp, esp, count, &state->positions[0]);
  for (std::size_t i = 0; i < count; ++i) {
    if (scanned[i] - blocks.low < blocks.high - blocks.low) {
      keep_deep_reference(scanned[i], blocks, state);
    }
  }
  SavedContext found[kMaxSavedContexts];
  const std::size_t contexts =
      find_saved_contexts(scanned, count, esp, own, found, kMaxSavedContexts);
  for (std::size_t i = 0; i < contexts; ++i) {
    Position& position = state->positions[state->position_count];
    position = found[i].position;
    read_top_words(found[i].esp, esp, count, &position);
    state->saved_ip[state->position_count++] =
        reinterpret_cast<std::uintptr_t*>(esp + found[i].ip_word * sizeof(std::uintptr_t));
  }
}

}  // namespace hookkit::os
