// The executable block that holds one hook, and the allocator that hands them out.
//
// The header layout is an interface between every copy of hookkit in the process (each mod
// links its own): any copy must recognise a block another copy wrote, find the original
// bytes in it and splice it out of a chain. Fields are therefore at fixed offsets, and the
// version says which layout a block has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "emit.h"
#include "os.h"
#include "trampoline.h"

namespace hookkit {

constexpr std::uint32_t kBlockMagic = 0x314B4B48;  // "HKK1"
constexpr std::uint16_t kBlockVersion = 1;
constexpr std::size_t kBlockSize = 128;  // also the alignment of every block
constexpr std::size_t kSavedCapacity = 24;
constexpr std::size_t kTrampolineCapacity = 72;

enum BlockFlags : std::uint8_t {
  kBlockPassThrough = 1,  // detached but still linked: the entry thunk skips the detour
  // Removed and unlinked, but kept intact for a thread that may still run in it: only the copy
  // that made it sets this, frees it later, or takes it back for a hook with the same bytes.
  kBlockRetired = 2,
};

struct HookBlock {
  std::uint32_t magic;             // kBlockMagic; zero when the block is free
  std::uint16_t version;           // kBlockVersion
  std::uint16_t size;              // kBlockSize
  std::uint32_t self;              // this block's own address, against stray matches
  std::uint32_t target;            // the hooked routine
  std::uint32_t detour;            // where the entry thunk leads
  std::uint8_t saved_length;       // bytes of the routine this hook overwrote
  std::uint8_t flags;              // BlockFlags
  std::uint8_t trampoline_length;  // bytes of code in `trampoline`
  std::uint8_t reserved;
  std::uint8_t saved[kSavedCapacity];            // the routine's bytes before this hook was written
  JmpRel32 entry;                                // the routine's jump lands here: jmp detour
  std::uint8_t entry_padding[3];                 // int3
  std::uint8_t trampoline[kTrampolineCapacity];  // stolen instructions + jump back
};

static_assert(sizeof(HookBlock) == kBlockSize, "one block is 128 bytes");
static_assert(offsetof(HookBlock, magic) == 0 && offsetof(HookBlock, version) == 4 &&
                  offsetof(HookBlock, self) == 8 && offsetof(HookBlock, target) == 12 &&
                  offsetof(HookBlock, detour) == 16 && offsetof(HookBlock, saved_length) == 20 &&
                  offsetof(HookBlock, saved) == 24 && offsetof(HookBlock, entry) == 48 &&
                  offsetof(HookBlock, trampoline) == 56,
              "version 1 block layout");
static_assert(kSavedCapacity >= kMaxStolenLength, "saved bytes hold every steal");

inline std::uintptr_t address_of(const HookBlock* block) {
  return reinterpret_cast<std::uintptr_t>(block);
}
inline std::uintptr_t entry_address(const HookBlock* block) {
  return address_of(block) + offsetof(HookBlock, entry);
}
inline std::uintptr_t trampoline_address(const HookBlock* block) {
  return address_of(block) + offsetof(HookBlock, trampoline);
}

// The block whose entry thunk is at `address`, or null. Reads only within the 128-byte
// aligned chunk holding `address`, so a stray address inside mapped code is safe to test.
const HookBlock* block_from_entry(std::uintptr_t address);
// The block whose trampoline starts at `address` (a slot's value), or null.
const HookBlock* block_from_trampoline(std::uintptr_t address);
// The block that the jmp rel32 at `code` (a routine's first bytes, or a block's saved bytes
// that ran at `code_address`) leads to, or null.
const HookBlock* block_from_jump(const std::uint8_t* code, std::uintptr_t code_address);

// This copy's blocks in use (nonzero magic), one after another: the first with null, then
// the one after `after`; null past the last.
HookBlock* next_block_in_use(const HookBlock* after);

// How a hold finds the blocks of this copy that a word of a stopped thread's stack may lead
// into: the span of its regions, and the first address of the block a word lies in (in use or
// not), or 0.
os::BlockSearch block_search();

// Allocates a free block from this copy's regions (zeroed, read-execute), or null.
HookBlock* allocate_block();
// Returns a block of this copy to its region; a region with no block left is released.
// The caller has already cleared the block's magic.
void release_block(HookBlock* block);

}  // namespace hookkit
