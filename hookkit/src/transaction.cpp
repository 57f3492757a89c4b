#include "transaction.h"

#include <cstring>

#include "decoder.h"
#include "os.h"
#include "trampoline.h"

namespace hookkit {
namespace {

// The instruction layout of a hook's trampoline, recomputed from its saved bytes.
Relocation relocation_of(const HookBlock* block) {
  std::uint8_t source[kSavedCapacity + kMaxInstructionLength] = {};
  std::memcpy(source, block->saved, block->saved_length);
  std::uint8_t scratch[kTrampolineCapacity];
  Relocation relocation;
  build_trampoline(source, block->target, scratch, trampoline_address(block), sizeof scratch,
                   &relocation);
  return relocation;
}

bool within(std::uintptr_t ip, std::uintptr_t begin, std::size_t size) {
  return ip - begin < size;
}

}  // namespace

namespace {
// Constant-initialized at namespace scope: no guarded local static, whose thread-safe guard
// would pull the C++ exception runtime into every mod.
Transaction state;
}  // namespace

Transaction& transaction() {
  return state;
}

Error Transaction::record(Error error, void** slot) {
  if (!error) return error;
  last_error_ = error;
  if (!error_) {
    error_ = error;
    error_slot_ = slot;
  }
  return error;
}

Error Transaction::begin() {
  if (open_) return last_error_ = fail(ErrorCode::kTransactionOpen, 0);
  open_ = true;
  error_ = Error{};
  error_slot_ = nullptr;
  return Error{};
}

Error Transaction::update_thread(HANDLE thread) {
  if (!open_) return last_error_ = fail(ErrorCode::kNoTransaction, 0);
  if (error_) return error_;
  if (os::is_calling_thread(thread)) return Error{};
  for (HANDLE named : threads()) {
    if (named == thread) return Error{};
  }
  // Where threads cannot be stopped (Linux), naming another thread is refused and the
  // transaction goes on: the caller keeps that thread out of the routines it rewrites.
  if (!os::suspend_thread(thread)) {
    return last_error_ = fail(ErrorCode::kBadThreadHandle, thread);
  }
  if (thread_count_ == kMaxThreads) {
    os::resume_thread(thread);
    return record(fail(ErrorCode::kTooManyHooks, thread), nullptr);
  }
  threads_[thread_count_++] = thread;
  return Error{};
}

bool Transaction::names_target(std::uintptr_t target) const {
  for (const Pending& pending : pending()) {
    if (pending.target == target) return true;
  }
  return false;
}

Error Transaction::attach(void** slot, void* detour) {
  if (!open_) return last_error_ = fail(ErrorCode::kNoTransaction, slot);
  if (error_) return error_;
  if (slot == nullptr || *slot == nullptr || detour == nullptr) {
    return record(fail(ErrorCode::kNullArgument, slot), slot);
  }
  const auto target = reinterpret_cast<std::uintptr_t>(*slot);
  if (names_target(target)) return record(fail(ErrorCode::kDuplicateTarget, target), slot);
  HookBlock* block = nullptr;
  if (Error error = prepare_attach(target, reinterpret_cast<std::uintptr_t>(detour), &block)) {
    return record(error, slot);
  }
  return add_pending(Kind::kAttach, slot, target, block);
}

Error Transaction::detach(void** slot, void* detour) {
  if (!open_) return last_error_ = fail(ErrorCode::kNoTransaction, slot);
  if (error_) return error_;
  if (slot == nullptr || *slot == nullptr || detour == nullptr) {
    return record(fail(ErrorCode::kNullArgument, slot), slot);
  }
  HookBlock* block = nullptr;
  if (Error error = find_hook(reinterpret_cast<std::uintptr_t>(*slot),
                              reinterpret_cast<std::uintptr_t>(detour), &block)) {
    return record(error, slot);
  }
  if (names_target(block->target)) {
    return record(fail(ErrorCode::kDuplicateTarget, block->target), slot);
  }
  return add_pending(Kind::kDetach, slot, block->target, block);
}

Error Transaction::add_pending(Kind kind, void** slot, std::uintptr_t target, HookBlock* block) {
  if (pending_count_ == kMaxPending) {
    if (kind == Kind::kAttach) discard_block(block);
    return record(fail(ErrorCode::kTooManyHooks, slot), slot);
  }
  pending_[pending_count_++] = Pending{kind, slot, target, block, DetachPlan{}};
  return Error{};
}

Error Transaction::abort() {
  if (!open_) return last_error_ = fail(ErrorCode::kNoTransaction, 0);
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kAttach) discard_block(pending.block);
  }
  finish();
  return Error{};
}

void Transaction::finish() {
  for (HANDLE thread : threads()) os::resume_thread(thread);
  thread_count_ = 0;
  pending_count_ = 0;
  open_ = false;
}

Error Transaction::commit(void*** failed_slot) {
  if (failed_slot != nullptr) *failed_slot = nullptr;
  if (!open_) return last_error_ = fail(ErrorCode::kNoTransaction, 0);
  if (error_) {
    const Error error = error_;
    if (failed_slot != nullptr) *failed_slot = error_slot_;
    abort();
    return error;
  }
  // The other threads stand still from before the first byte is read for planning until the
  // last block is freed.
  os::hold_other_threads(threads_, thread_count_);
  // A thread that could not be held may be inside any removed block (an entry thunk or a
  // trampoline): blocks are freed only by a commit that held every thread.
  const bool everyone_held = os::held_every_thread();
  const Error error = write_all(failed_slot);
  if (!error) {
    move_threads();
    // Only now, with the routines restored, do the slots lead to the routines again.
    for (const Pending& pending : pending()) {
      if (pending.kind == Kind::kDetach) *pending.slot = reinterpret_cast<void*>(pending.target);
    }
    if (everyone_held) free_retired();
    for (const Pending& pending : pending()) {
      if (pending.kind != Kind::kDetach || pending.plan.kind == DetachKind::kPassThrough) continue;
      if (!everyone_held || still_used(pending.block)) {
        retire(pending.block);
      } else {
        discard_block(pending.block);
      }
    }
  }
  os::release_held_threads();
  if (error) {
    abort();
    return error;
  }
  finish();
  return Error{};
}

// Writes every routine or none. Each attached hook's slot holds its trampoline before its
// routine leads to it: a call that arrives at the new jump at once finds its way through.
Error Transaction::write_all(void*** failed_slot) {
  for (Pending& pending : pending()) {
    if (pending.kind == Kind::kDetach) pending.plan = plan_detach(pending.block);
  }
  for (const Pending& pending : pending()) {
    if (pending.kind != Kind::kAttach) continue;
    if (Error error = refresh_block(pending.block)) {
      last_error_ = error;
      if (failed_slot != nullptr) *failed_slot = pending.slot;
      return error;
    }
  }
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kAttach) {
      *pending.slot = reinterpret_cast<void*>(trampoline_address(pending.block));
    }
  }
  writer_.keep();
  for (const Pending& pending : pending()) {
    const Error error = pending.kind == Kind::kAttach ? apply_attach(pending.block, writer_)
                                                      : apply_detach(pending.plan, writer_);
    if (error) {
      writer_.undo();
      for (const Pending& attached : this->pending()) {
        if (attached.kind == Kind::kAttach) {
          *attached.slot = reinterpret_cast<void*>(attached.target);
        }
      }
      last_error_ = error;
      if (failed_slot != nullptr) *failed_slot = pending.slot;
      return error;
    }
  }
  writer_.keep();
  return Error{};
}

// Where a suspended thread stopped at `ip` continues once the pending hooks are applied: in
// the trampoline instead of rewritten bytes of a routine, and out of the blocks of removed
// hooks into the code that now does their part.
std::uintptr_t Transaction::moved_ip(std::uintptr_t ip) const {
  for (const Pending& pending : pending()) {
    const HookBlock* block = pending.block;
    const std::uintptr_t target = pending.target;
    if (pending.kind == Kind::kAttach) {
      if (!within(ip, target, block->saved_length)) continue;
      const Relocation r = relocation_of(block);
      for (unsigned i = 0; i < r.count; ++i) {
        if (ip == target + r.source_offset[i]) {
          return trampoline_address(block) + r.trampoline_offset[i];
        }
      }
      continue;
    }
    if (pending.plan.kind == DetachKind::kPassThrough) continue;
    const std::uintptr_t trampoline = trampoline_address(block);
    if (pending.plan.kind == DetachKind::kSplice) {
      // The parent's trampoline is rebuilt with the same layout.
      const std::uintptr_t parent = trampoline_address(pending.plan.parent);
      if (ip == entry_address(block)) return parent;
      if (within(ip, trampoline, block->trampoline_length)) return parent + (ip - trampoline);
      continue;
    }
    if (ip == entry_address(block)) return target;
    const Relocation r = relocation_of(block);
    if (ip == trampoline + r.jump_back_offset) return target + r.stolen_length;
    for (unsigned i = 0; i < r.count; ++i) {
      if (ip == trampoline + r.trampoline_offset[i]) return target + r.source_offset[i];
    }
  }
  return ip;
}

namespace {

bool refers_to(const os::ThreadState& state, const HookBlock* block) {
  const std::uintptr_t begin = address_of(block);
  if (within(state.ip, begin, kBlockSize)) return true;
  for (std::uintptr_t value : state.registers) {
    if (within(value, begin, kBlockSize)) return true;
  }
  for (std::size_t i = 0; i < state.stack_words; ++i) {
    if (within(state.stack[i], begin, kBlockSize)) return true;
  }
  return false;
}

}  // namespace

// A block that a stopped thread runs in, or whose address it holds in a register or on top
// of its stack (a slot's value loaded for a call), is kept rather than freed under it.
bool Transaction::still_used(const HookBlock* block) const {
  for (std::size_t i = 0; i < os::held_thread_count(); ++i) {
    if (refers_to(os::held_thread(i), block)) return true;
  }
  return false;
}

void Transaction::retire(HookBlock* block) {
  for (HookBlock*& retired : retired_) {
    if (retired != nullptr) continue;
    retired = block;
    return;
  }
  // No room to remember it: it stays allocated for good, as a pass-through block does.
}

void Transaction::free_retired() {
  for (HookBlock*& retired : retired_) {
    if (retired == nullptr || still_used(retired)) continue;
    discard_block(retired);
    retired = nullptr;
  }
}

void Transaction::move_threads() const {
  for (std::size_t i = 0; i < os::held_thread_count(); ++i) {
    const std::uintptr_t ip = os::held_thread(i).ip;
    const std::uintptr_t moved = moved_ip(ip);
    if (moved != ip) os::move_held_thread(i, moved);
  }
}

}  // namespace hookkit
