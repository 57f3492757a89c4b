// Builds a trampoline: the whole instructions that cover the first 5 bytes of a routine,
// relocated to another address, followed by a jump back to the rest of the routine.
//
// A `ret` or unconditional `jmp` ends the path through the routine's first bytes. When it
// ends before byte 5, the hook may still overwrite what follows it up to byte 5 if that is
// alignment padding that no stolen instruction branches into: nothing runs those bytes. The
// trampoline then holds the instructions through the ret or jmp and no jump back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "error.h"

namespace hookkit {

// Bytes a hook overwrites at least: one jmp rel32.
constexpr unsigned kPatchLength = 5;
// Most bytes a hook can steal: instructions up to 4 bytes in, the last one up to 15 long.
constexpr unsigned kMaxStolenLength = kPatchLength - 1 + 15;
constexpr unsigned kMaxStolenInstructions = kPatchLength;

struct Relocation {
  std::uint8_t stolen_length = 0;  // bytes of the routine the hook's jump overwrites
  std::uint8_t copied_length = 0;  // of those, the instructions copied; the rest is padding
  std::uint8_t code_length = 0;    // bytes of trampoline code, jump back included
  std::uint8_t count = 0;          // copied instructions (padding has no copy)
  std::uint8_t source_offset[kMaxStolenInstructions] = {};      // where each started
  std::uint8_t trampoline_offset[kMaxStolenInstructions] = {};  // where its copy starts
  std::uint8_t jump_back_offset = 0;  // == code_length when the last one does not fall through
};

// Relocates the instructions at `source`, which run at address `source_address`, into `out`,
// which will run at `out_address`; with a null `out` only `relocation` is filled in (the
// layout of a trampoline that already exists). `source` must be readable for the whole of every
// stolen instruction. Fails when an instruction is unknown or cannot be moved, or when code that
// something else runs follows a ret or jmp inside the first 5 bytes.
Error build_trampoline(const std::uint8_t* source, std::uintptr_t source_address, std::uint8_t* out,
                       std::uintptr_t out_address, std::size_t capacity, Relocation* relocation);

}  // namespace hookkit
