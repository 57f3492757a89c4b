// Placing and removing one hook: building its block, writing the routine's jump, and taking
// a hook out of the chain of hooks on its routine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "block.h"
#include "code_writer.h"
#include "error.h"
#include "trampoline.h"

namespace hookkit {

// Allocates and fills a block for hooking `target` with `detour`, and reports where each
// stolen instruction went in its trampoline. Nothing references the block yet;
// discard_block() frees it again. When a retired block of this copy already holds exactly the
// bytes the new block would hold, that one is taken back instead (`reused`): a thread still
// running in it meets the same code. It stays retired until claim_block() (the commit that
// links it), so dropping the hook before then just leaves it retired.
Error prepare_attach(std::uintptr_t target, std::uintptr_t detour, HookBlock** block,
                     Relocation* relocation, bool* reused);
void discard_block(HookBlock* block);
// Frees an attach's block that was never linked; a reused one is retired again.
void drop_block(HookBlock* block, bool reused);

// Keeps a removed block intact and unlinked, never handed out again (see kBlockRetired).
void retire_block(HookBlock* block);
bool is_retired(const HookBlock* block);
// The block is linked again (a reused one): no longer retired. It fails when the mark cannot be
// cleared; the block must then not be linked, since a retired block may be freed.
Error claim_block(HookBlock* block);

// Rebuilds the block should the routine have changed since prepare_attach (`relocation`
// follows); a reused block keeps its bytes and the hook gets a fresh one instead (`block` and
// `reused` follow). Its trampoline is then ready to be called before the routine leads to it.
Error refresh_block(HookBlock** block, Relocation* relocation, bool* reused);
// Where each instruction of a placed hook's stolen bytes went in its trampoline (the block may
// come from another copy of hookkit: only its saved bytes tell).
Relocation relocation_of(const HookBlock* block);
// Points the routine at the block.
Error apply_attach(HookBlock* block, CodeWriter& writer);

enum class DetachKind : std::uint8_t {
  kPassThrough,  // not reachable through the chain: keep the block, skip the detour
  kTop,          // the routine jumps to this hook: put the saved bytes back into the routine
  kSplice,       // a hook above leads here: it inherits this hook's saved bytes and trampoline
};

struct DetachPlan {
  HookBlock* block = nullptr;
  DetachKind kind = DetachKind::kPassThrough;
  HookBlock* parent = nullptr;  // the hook above, for kSplice
};

// The block of the hook whose trampoline the slot holds, checked against the detour.
Error find_hook(std::uintptr_t trampoline, std::uintptr_t detour, HookBlock** block);
DetachPlan plan_detach(HookBlock* block);
Error apply_detach(const DetachPlan& plan, CodeWriter& writer);

}  // namespace hookkit
