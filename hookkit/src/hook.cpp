#include "hook.h"

#include <cstring>

#include "decoder.h"
#include "trampoline.h"

namespace hookkit {
namespace {

// Longest chain walked before giving up (a loop in corrupted blocks must not hang).
constexpr int kMaxChainLength = 256;

const std::uint8_t* code_at(std::uintptr_t address) {
  return reinterpret_cast<const std::uint8_t*>(address);
}

// Fills `image` (a copy of the block at `block_address`) for stealing the bytes `source`,
// which run at `target`.
Error fill_trampoline(HookBlock& image, std::uintptr_t block_address, const std::uint8_t* source,
                      std::uintptr_t target, Relocation* relocation) {
  // The relocated code may be shorter than the area, so the rest traps if it is ever run.
  std::memset(image.trampoline, kInt3, sizeof image.trampoline);
  const std::uintptr_t trampoline = block_address + offsetof(HookBlock, trampoline);
  if (Error error = build_trampoline(source, target, image.trampoline, trampoline,
                                     sizeof image.trampoline, relocation)) {
    return error;
  }
  // When a splice refills a used image, this clears old saved bytes beyond the new length.
  std::memset(image.saved, 0, sizeof image.saved);
  std::memcpy(image.saved, source, relocation->stolen_length);
  image.saved_length = relocation->stolen_length;
  image.trampoline_length = relocation->code_length;
  return Error{};
}

// The whole block a hook of `target` with `detour` would have at `block`.
Error block_image(HookBlock& image, const HookBlock* block, std::uintptr_t target,
                  std::uintptr_t detour, Relocation* relocation) {
  image = HookBlock{};
  image.magic = kBlockMagic;
  image.version = kBlockVersion;
  image.size = kBlockSize;
  image.self = static_cast<std::uint32_t>(address_of(block));
  image.target = static_cast<std::uint32_t>(target);
  image.detour = static_cast<std::uint32_t>(detour);
  image.entry = jmp_from(entry_address(block), detour);
  std::memset(image.entry_padding, kInt3, sizeof image.entry_padding);
  return fill_trampoline(image, address_of(block), code_at(target), target, relocation);
}

Error build_block(HookBlock* block, std::uintptr_t target, std::uintptr_t detour,
                  Relocation* relocation) {
  HookBlock image;
  if (Error error = block_image(image, block, target, detour, relocation)) return error;
  return write_code(address_of(block), &image, sizeof image);
}

Error set_flags(HookBlock* block, std::uint8_t flags) {
  return write_code(address_of(block) + offsetof(HookBlock, flags), &flags, sizeof flags);
}

// A retired block whose bytes, but for the retired mark, are those of a new block for this
// hook: taking it back changes no byte a thread could run.
HookBlock* retired_twin(std::uintptr_t target, std::uintptr_t detour, Relocation* relocation) {
  for (HookBlock* block = next_block_in_use(nullptr); block != nullptr;
       block = next_block_in_use(block)) {
    if (!is_retired(block) || block->target != target || block->detour != detour) continue;
    HookBlock image;
    Relocation twin;
    if (block_image(image, block, target, detour, &twin)) continue;
    image.flags = block->flags;
    if (std::memcmp(&image, block, sizeof image) != 0) continue;
    *relocation = twin;
    return block;
  }
  return nullptr;
}

// The saved bytes of a block, zero-padded so that decoding never reads past them.
struct SavedCopy {
  std::uint8_t bytes[kSavedCapacity + kMaxInstructionLength] = {};
};

}  // namespace

Error prepare_attach(std::uintptr_t target, std::uintptr_t detour, HookBlock** block,
                     Relocation* relocation, bool* reused) {
  *reused = false;
  if (HookBlock* twin = retired_twin(target, detour, relocation)) {
    *block = twin;
    *reused = true;
    return Error{};
  }
  HookBlock* fresh = allocate_block();
  if (fresh == nullptr) return fail(ErrorCode::kOutOfMemory, target);
  if (Error error = build_block(fresh, target, detour, relocation)) {
    discard_block(fresh);
    return error;
  }
  *block = fresh;
  return Error{};
}

void discard_block(HookBlock* block) {
  static const std::uint8_t kFree[kBlockSize] = {};
  // A block that could not be cleared keeps its magic: it stays a block in use, never handed
  // out again and never released with its region. At worst it is kept for good.
  if (write_code(address_of(block), kFree, sizeof kFree)) return;
  release_block(block);
}

void drop_block(HookBlock* block, bool reused) {
  if (reused) {
    retire_block(block);
  } else {
    discard_block(block);
  }
}

void retire_block(HookBlock* block) {
  if (is_retired(block)) return;
  // Unmarked, an unlinked block is kept for good: no commit frees a block that is not marked
  // retired, and none takes it back. Failing to mark it only costs its memory.
  static_cast<void>(set_flags(block, static_cast<std::uint8_t>(block->flags | kBlockRetired)));
}

bool is_retired(const HookBlock* block) {
  return (block->flags & kBlockRetired) != 0;
}

Error claim_block(HookBlock* block) {
  if (!is_retired(block)) return Error{};
  return set_flags(block, static_cast<std::uint8_t>(block->flags & ~kBlockRetired));
}

Error refresh_block(HookBlock** block, Relocation* relocation, bool* reused) {
  HookBlock* current = *block;
  const std::uintptr_t target = current->target;
  if (std::memcmp(code_at(target), current->saved, current->saved_length) == 0) return Error{};
  if (!*reused) return build_block(current, target, current->detour, relocation);
  HookBlock* fresh = allocate_block();
  if (fresh == nullptr) return fail(ErrorCode::kOutOfMemory, target);
  if (Error error = build_block(fresh, target, current->detour, relocation)) {
    discard_block(fresh);
    return error;
  }
  *block = fresh;
  *reused = false;
  return Error{};
}

Relocation relocation_of(const HookBlock* block) {
  SavedCopy saved;
  std::memcpy(saved.bytes, block->saved, block->saved_length);
  Relocation relocation;
  // Passes no output buffer, as only the relocation record is wanted. The bytes are decoded as if
  // at the routine, where their relative branches were valid.
  build_trampoline(saved.bytes, block->target, nullptr, trampoline_address(block),
                   kTrampolineCapacity, &relocation);
  return relocation;
}

Error apply_attach(HookBlock* block, CodeWriter& writer) {
  const std::uintptr_t target = block->target;
  std::uint8_t patch[kMaxStolenLength];
  std::memset(patch, kInt3, sizeof patch);
  const JmpRel32 jmp = jmp_from(target, entry_address(block));
  std::memcpy(patch, &jmp, sizeof jmp);
  // Covers every stolen byte, so no instruction tail remains: with 7 stolen, a 5-byte jump and two
  // int3.
  return writer.write_live(target, patch, block->saved_length);
}

Error find_hook(std::uintptr_t trampoline, std::uintptr_t detour, HookBlock** block) {
  const HookBlock* found = block_from_trampoline(trampoline);
  if (found == nullptr) return fail(ErrorCode::kNotHooked, trampoline);
  if (found->detour != detour) return fail(ErrorCode::kDetourMismatch, detour);
  *block = const_cast<HookBlock*>(found);
  return Error{};
}

// Walks from the routine's jump down through saved bytes. If A was hooked first and B second, the
// routine leads to B and B's saved jump leads to A: detaching B gives kTop, detaching A gives
// kSplice with B as parent. The plan is a snapshot, so it holds only while the chain stays
// unchanged.
DetachPlan plan_detach(HookBlock* block) {
  DetachPlan plan;
  plan.block = block;
  const std::uintptr_t target = block->target;
  const HookBlock* above = nullptr;
  const HookBlock* current = block_from_jump(code_at(target), target);
  for (int depth = 0; current != nullptr && depth < kMaxChainLength; ++depth) {
    if (current->target != target) break;
    if (current == block) {
      plan.kind = above == nullptr ? DetachKind::kTop : DetachKind::kSplice;
      plan.parent = const_cast<HookBlock*>(above);
      return plan;
    }
    // Too few saved bytes to hold a 5-byte jump to a further hook.
    if (current->saved_length < sizeof(JmpRel32)) break;
    above = current;
    // The saved jump is relative to the routine it was taken from, hence `target` and not the
    // address of the copy.
    current = block_from_jump(current->saved, target);
  }
  // Also the outcome when other code has overwritten the routine's jump, or the walk reaches its
  // limit.
  plan.kind = DetachKind::kPassThrough;
  return plan;
}

Error apply_detach(const DetachPlan& plan, CodeWriter& writer) {
  HookBlock* block = plan.block;
  switch (plan.kind) {
    case DetachKind::kTop:
      return writer.write_live(block->target, block->saved, block->saved_length);
    case DetachKind::kSplice: {
      // The hook above stole this hook's jump; it now steals what this hook had stolen, and
      // its trampoline is rebuilt in place, so its slot stays valid. The header first (no
      // code), then the trampoline, which a call through the parent's slot may be entering.
      HookBlock image;
      std::memcpy(&image, plan.parent, sizeof image);
      SavedCopy saved;
      std::memcpy(saved.bytes, block->saved, block->saved_length);
      Relocation relocation;
      // Relocates for the parent's own trampoline address; a failure here returns before anything
      // is written.
      if (Error error = fill_trampoline(image, address_of(plan.parent), saved.bytes, block->target,
                                        &relocation)) {
        return error;
      }
      if (Error error = writer.write(address_of(plan.parent), &image, offsetof(HookBlock, entry))) {
        return error;
      }
      return writer.write_live(trampoline_address(plan.parent), image.trampoline,
                               sizeof image.trampoline);
    }
    case DetachKind::kPassThrough: {
      HookBlock image;
      std::memcpy(&image, block, sizeof image);
      // Whoever still jumps to this entry now runs the stolen instructions and carries on in the
      // routine, without the detour.
      image.entry = jmp_from(entry_address(block), trampoline_address(block));
      image.flags |= kBlockPassThrough;
      if (Error error = writer.write(address_of(block), &image, offsetof(HookBlock, entry))) {
        return error;
      }
      return writer.write_live(entry_address(block), &image.entry, sizeof image.entry);
    }
  }
  return Error{};
}

}  // namespace hookkit
