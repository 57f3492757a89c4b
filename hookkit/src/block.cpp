#include "block.h"

#include <cstring>

#include "os.h"

namespace hookkit {
namespace {

// This copy's executable regions. Blocks are found free by their zero magic, so the memory
// itself is the only record of what is in use; the list only remembers where regions are.
// Regions are never released while any block in them is in use, and nothing here unmaps
// them when the module unloads, so a pass-through block survives its module.
constexpr std::size_t kMaxRegions = 16;

struct RegionList {
  HookBlock* base[kMaxRegions] = {};
  std::size_t blocks = 0;  // blocks per region
  // From the lowest region's start to the highest one's end, so that most words of a stack
  // are told apart from block addresses by one comparison.
  std::uintptr_t low = 0;
  std::uintptr_t high = 0;
};

RegionList regions;

void update_bounds() {
  regions.low = 0;
  regions.high = 0;
  for (const HookBlock* base : regions.base) {
    if (base == nullptr) continue;
    const std::uintptr_t begin = address_of(base);
    const std::uintptr_t end = begin + regions.blocks * kBlockSize;
    if (regions.high == 0 || begin < regions.low) regions.low = begin;
    if (end > regions.high) regions.high = end;
  }
}

bool is_block(const HookBlock* block) {
  return block->magic == kBlockMagic && block->version == kBlockVersion &&
         block->size == kBlockSize && block->self == address_of(block);
}

}  // namespace

const HookBlock* block_from_entry(std::uintptr_t address) {
  if ((address & (kBlockSize - 1)) != offsetof(HookBlock, entry)) return nullptr;
  const auto* block = reinterpret_cast<const HookBlock*>(address - offsetof(HookBlock, entry));
  return is_block(block) ? block : nullptr;
}

const HookBlock* block_from_trampoline(std::uintptr_t address) {
  if ((address & (kBlockSize - 1)) != offsetof(HookBlock, trampoline)) return nullptr;
  const auto* block = reinterpret_cast<const HookBlock*>(address - offsetof(HookBlock, trampoline));
  return is_block(block) ? block : nullptr;
}

const HookBlock* block_from_jump(const std::uint8_t* code, std::uintptr_t code_address) {
  if (code[0] != 0xE9) return nullptr;
  std::int32_t displacement;
  std::memcpy(&displacement, code + 1, sizeof displacement);
  return block_from_entry(code_address + sizeof(JmpRel32) +
                          static_cast<std::uint32_t>(displacement));
}

HookBlock* next_block_in_use(const HookBlock* after) {
  if (regions.blocks == 0) return nullptr;
  std::size_t region = 0;
  std::size_t index = 0;
  if (after != nullptr) {
    for (; region < kMaxRegions; ++region) {
      const HookBlock* base = regions.base[region];
      if (base != nullptr && after >= base && after < base + regions.blocks) break;
    }
    if (region == kMaxRegions) return nullptr;
    index = static_cast<std::size_t>(after - regions.base[region]) + 1;
  }
  for (; region < kMaxRegions; ++region, index = 0) {
    HookBlock* base = regions.base[region];
    if (base == nullptr) continue;
    for (; index < regions.blocks; ++index) {
      if (base[index].magic != 0) return &base[index];
    }
  }
  return nullptr;
}

namespace {

std::uintptr_t block_holding(std::uintptr_t address) {
  const std::size_t region_bytes = regions.blocks * kBlockSize;
  for (const HookBlock* base : regions.base) {
    if (base != nullptr && address - address_of(base) < region_bytes) {
      return address & ~(kBlockSize - 1);
    }
  }
  return 0;
}

}  // namespace

os::BlockSearch block_search() {
  return os::BlockSearch{regions.low, regions.high, &block_holding};
}

HookBlock* allocate_block() {
  if (regions.blocks == 0) regions.blocks = os::region_size() / kBlockSize;
  for (HookBlock* base : regions.base) {
    if (base == nullptr) continue;
    for (std::size_t i = 0; i < regions.blocks; ++i) {
      if (base[i].magic == 0) return &base[i];
    }
  }
  for (HookBlock*& base : regions.base) {
    if (base != nullptr) continue;
    base = static_cast<HookBlock*>(os::allocate_executable(regions.blocks * kBlockSize));
    update_bounds();
    return base;
  }
  return nullptr;
}

void release_block(HookBlock* block) {
  for (HookBlock*& base : regions.base) {
    if (base == nullptr || block < base || block >= base + regions.blocks) continue;
    for (std::size_t i = 0; i < regions.blocks; ++i) {
      if (base[i].magic != 0) return;
    }
    os::release_executable(base, regions.blocks * kBlockSize);
    base = nullptr;
    update_bounds();
    return;
  }
}

}  // namespace hookkit
