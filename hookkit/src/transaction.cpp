#include "transaction.h"

#include "os.h"

namespace hookkit {
namespace {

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

#ifdef HOOKKIT_TEST_SEAMS
int begin_window_spins = 0;
void widen_begin_window(int spins) {
  __atomic_store_n(&begin_window_spins, spins, __ATOMIC_RELAXED);
}
#endif

namespace {

// Tests only: a pause between the first look at the owner and the taking, where threads
// beginning at once would both find the transaction free.
void pause_before_taking() {
#ifdef HOOKKIT_TEST_SEAMS
  const int spins = __atomic_load_n(&begin_window_spins, __ATOMIC_RELAXED);
  for (volatile int i = 0; i < spins; i = i + 1) {
  }
#endif
}

}  // namespace

// One atomic step: of threads beginning at once, one owns the transaction; a thread that finds
// it taken changes nothing (the owner's own second begin is recorded as its error). A first
// look spares the locked step when the transaction is plainly taken.
Error Transaction::begin() {
  const unsigned long self = os::current_thread_id();
  unsigned long owner = __atomic_load_n(&owner_, __ATOMIC_ACQUIRE);
  if (owner == 0) {
    pause_before_taking();
    if (__atomic_compare_exchange_n(&owner_, &owner, self, false, __ATOMIC_ACQUIRE,
                                    __ATOMIC_ACQUIRE)) {
      error_ = Error{};
      error_slot_ = nullptr;
      return Error{};
    }
  }
  const Error error = fail(ErrorCode::kTransactionOpen, 0);
  if (owner == self) last_error_ = error;
  return error;
}

// Whether the calling thread began the open transaction. Nothing is written either way: the
// transaction may belong to another thread, or another thread may be beginning one.
Error Transaction::owned_by_caller(std::uintptr_t address) const {
  const unsigned long owner = __atomic_load_n(&owner_, __ATOMIC_ACQUIRE);
  if (owner == 0) return fail(ErrorCode::kNoTransaction, address);
  if (owner != os::current_thread_id()) return fail(ErrorCode::kNotOwner, address);
  return Error{};
}

Error Transaction::update_thread(HANDLE thread) {
  if (Error error = owned_by_caller(0)) return error;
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
    return record(fail(ErrorCode::kTooManyThreads, thread), nullptr);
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
  if (Error error = owned_by_caller(reinterpret_cast<std::uintptr_t>(slot))) return error;
  if (error_) return error_;
  if (slot == nullptr || *slot == nullptr || detour == nullptr) {
    return record(fail(ErrorCode::kNullArgument, slot), slot);
  }
  const auto target = reinterpret_cast<std::uintptr_t>(*slot);
  if (names_target(target)) return record(fail(ErrorCode::kDuplicateTarget, target), slot);
  Pending attach{Kind::kAttach, slot, target, nullptr, Relocation{}, DetachPlan{}};
  if (Error error = prepare_attach(target, reinterpret_cast<std::uintptr_t>(detour), &attach.block,
                                   &attach.relocation, &attach.reused)) {
    return record(error, slot);
  }
  return add_pending(attach);
}

Error Transaction::detach(void** slot, void* detour) {
  if (Error error = owned_by_caller(reinterpret_cast<std::uintptr_t>(slot))) return error;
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
  return add_pending(
      Pending{Kind::kDetach, slot, block->target, block, Relocation{}, DetachPlan{}});
}

Error Transaction::add_pending(const Pending& pending) {
  if (pending_count_ == kMaxPending) {
    if (pending.kind == Kind::kAttach) drop_block(pending.block, pending.reused);
    return record(fail(ErrorCode::kTooManyHooks, pending.slot), pending.slot);
  }
  pending_[pending_count_++] = pending;
  return Error{};
}

Error Transaction::abort() {
  if (Error error = owned_by_caller(0)) return error;
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kAttach) drop_block(pending.block, pending.reused);
  }
  finish();
  return Error{};
}

void Transaction::finish() {
  for (HANDLE thread : threads()) os::resume_thread(thread);
  thread_count_ = 0;
  pending_count_ = 0;
  // Last: the next owner finds everything of this transaction done.
  __atomic_store_n(&owner_, 0, __ATOMIC_RELEASE);
}

Error Transaction::commit(void*** failed_slot) {
  if (failed_slot != nullptr) *failed_slot = nullptr;
  if (Error error = owned_by_caller(0)) return error;
  if (error_) {
    const Error error = error_;
    if (failed_slot != nullptr) *failed_slot = error_slot_;
    abort();
    return error;
  }
  // The other threads stand still from before the first byte is read for planning until the
  // last block is freed, on the failure path too; the named ones until the transaction ends.
  const Error error = os::while_others_held(threads_, thread_count_, block_search(),
                                            [&] { return apply(failed_slot); });
  finish();
  return error;
}

Error Transaction::apply(void*** failed_slot) {
  plan_detaches();
  std::size_t attempted = 0;
  Error error = refresh_attaches(failed_slot);
  if (!error) error = claim_reused_blocks(failed_slot);
  if (!error) {
    point_attach_slots();
    error = write_routines(failed_slot, &attempted);
  }
  if (error) {
    undo_writes(attempted);
    return error;
  }
  move_threads(&Transaction::moved_ip);
  restore_detach_slots();
  free_or_retire_blocks(os::held_every_thread());
  return Error{};
}

// A retired block taken back for an attach is about to be linked: it is no longer retired
// (the failure path retires it again).
Error Transaction::claim_reused_blocks(void*** failed_slot) {
  for (const Pending& pending : pending()) {
    if (pending.kind != Kind::kAttach || !pending.reused) continue;
    if (Error error = claim_block(pending.block)) {
      return fail_commit(error, pending.slot, failed_slot);
    }
  }
  return Error{};
}

Error Transaction::fail_commit(Error error, void** slot, void*** failed_slot) {
  last_error_ = error;
  if (failed_slot != nullptr) *failed_slot = slot;
  return error;
}

// Which way each hook leaves its routine's chain, and where its trampoline holds each stolen
// instruction (for the threads moved out of it).
void Transaction::plan_detaches() {
  for (Pending& pending : pending()) {
    if (pending.kind != Kind::kDetach) continue;
    pending.plan = plan_detach(pending.block);
    if (pending.plan.kind == DetachKind::kTop) pending.relocation = relocation_of(pending.block);
  }
}

// A routine changed since its hook was prepared gets its block rebuilt from what it holds now.
Error Transaction::refresh_attaches(void*** failed_slot) {
  for (Pending& pending : pending()) {
    if (pending.kind != Kind::kAttach) continue;
    if (Error error = refresh_block(&pending.block, &pending.relocation, &pending.reused)) {
      return fail_commit(error, pending.slot, failed_slot);
    }
  }
  return Error{};
}

// Each attached hook's slot holds its trampoline before its routine leads to it: a call that
// arrives at the new jump at once finds its way through.
void Transaction::point_attach_slots() {
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kAttach) {
      *pending.slot = reinterpret_cast<void*>(trampoline_address(pending.block));
    }
  }
}

// Writes every routine, in the order of the pending hooks, until one write fails; `attempted`
// counts the hooks whose writes began (the failed one included: it may have written part).
Error Transaction::write_routines(void*** failed_slot, std::size_t* attempted) {
  writer_.forget_old_bytes();
  for (const Pending& pending : pending()) {
    ++*attempted;
    const Error error = pending.kind == Kind::kAttach ? apply_attach(pending.block, writer_)
                                                      : apply_detach(pending.plan, writer_);
    if (error) return fail_commit(error, pending.slot, failed_slot);
  }
  writer_.forget_old_bytes();
  return Error{};
}

// A write that failed part-way leaves the commit as if it had not begun: what was written is
// put back from the log (newest first, live as it was written), the attach slots lead to
// their routines again, a held thread found in a new block goes back into its routine, and
// the new blocks whose jump may have been reached are freed or kept by the rule of removed
// ones, since a thread that could not be held may have entered one before the undo.
//
// When the OS refuses a page to the undo itself, some routine may still lead to its new block:
// its slot keeps the trampoline (back at the routine the detour would call the hook again),
// no thread is moved back into a routine that may still hold a jump, and every block a thread
// may reach is kept.
void Transaction::undo_writes(std::size_t attempted) {
  const bool undone = writer_.undo();
  for (const Pending& pending : pending()) {
    if (pending.kind != Kind::kAttach) continue;
    if (!undone && block_from_jump(reinterpret_cast<const std::uint8_t*>(pending.target),
                                   pending.target) == pending.block) {
      continue;
    }
    *pending.slot = reinterpret_cast<void*>(pending.target);
  }
  if (undone) move_threads(&Transaction::undone_ip);
  free_or_retire_attach_blocks(attempted, undone && os::held_every_thread());
}

// Moves each position of each stopped thread (where it stopped, and each context a handler
// it runs will return to) to where `where` says it continues.
void Transaction::move_threads(std::uintptr_t (Transaction::*where)(std::uintptr_t) const) const {
  for (std::size_t i = 0; i < os::held_thread_count(); ++i) {
    const os::ThreadState& state = os::held_thread(i);
    for (std::size_t p = 0; p < state.position_count; ++p) {
      const std::uintptr_t ip = state.positions[p].ip;
      const std::uintptr_t moved = (this->*where)(ip);
      if (moved != ip) os::move_held_thread(i, p, moved);
    }
  }
}

// Only now, with the routines restored, do the slots lead to the routines again.
void Transaction::restore_detach_slots() {
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kDetach) *pending.slot = reinterpret_cast<void*>(pending.target);
  }
}

// A thread that could not be held may be inside any removed block (an entry thunk or a
// trampoline): blocks are freed only by a commit that held every thread, and only once no
// stopped thread uses them.
void Transaction::free_or_retire_blocks(bool everyone_held) {
  if (everyone_held) free_retired();
  for (const Pending& pending : pending()) {
    if (pending.kind != Kind::kDetach || pending.plan.kind == DetachKind::kPassThrough) continue;
    retire_or_free(pending.block, everyone_held, false);
  }
}

// A block a thread may have reached is kept intact unless every thread was held and none uses
// it; otherwise it is freed (a reused block goes back to being retired).
void Transaction::retire_or_free(HookBlock* block, bool everyone_held, bool reused) {
  if (!everyone_held || still_used(block)) {
    retire_block(block);
  } else {
    drop_block(block, reused);
  }
}

namespace {

// A thread stopped in an attached routine's stolen bytes continues at the copy of the
// instruction it stopped at.
bool into_trampoline(std::uintptr_t ip, std::uintptr_t target, std::uintptr_t trampoline,
                     const Relocation& r, std::uintptr_t* moved) {
  if (!within(ip, target, r.stolen_length)) return false;
  for (unsigned i = 0; i < r.count; ++i) {
    if (ip != target + r.source_offset[i]) continue;
    *moved = trampoline + r.trampoline_offset[i];
    return true;
  }
  return false;
}

// A thread in the entry thunk or trampoline of a hook removed from the top of its chain
// continues in the restored routine: at its start, at the instruction whose copy it stopped
// at, or where the jump back would have taken it.
bool back_into_routine(std::uintptr_t ip, std::uintptr_t target, const HookBlock* block,
                       const Relocation& r, std::uintptr_t* moved) {
  const std::uintptr_t trampoline = trampoline_address(block);
  if (ip == entry_address(block)) {
    *moved = target;
    return true;
  }
  if (ip == trampoline + r.jump_back_offset) {
    *moved = target + r.stolen_length;
    return true;
  }
  for (unsigned i = 0; i < r.count; ++i) {
    if (ip != trampoline + r.trampoline_offset[i]) continue;
    *moved = target + r.source_offset[i];
    return true;
  }
  return false;
}

// A thread in a hook spliced out of the middle of a chain continues in the hook above, whose
// trampoline is rebuilt with the same layout: its start for the entry thunk, the same offset
// inside the trampoline.
bool into_parent(std::uintptr_t ip, const HookBlock* block, const HookBlock* parent,
                 std::uintptr_t* moved) {
  const std::uintptr_t trampoline = trampoline_address(block);
  if (ip == entry_address(block)) {
    *moved = trampoline_address(parent);
    return true;
  }
  if (!within(ip, trampoline, block->trampoline_length)) return false;
  *moved = trampoline_address(parent) + (ip - trampoline);
  return true;
}

}  // namespace

// Where a stopped thread at `ip` continues once the pending hooks are applied: in the
// trampoline instead of rewritten bytes of a routine, and out of the blocks of removed hooks
// into the code that now does their part.
std::uintptr_t Transaction::moved_ip(std::uintptr_t ip) const {
  std::uintptr_t moved = ip;
  for (const Pending& pending : pending()) {
    const HookBlock* block = pending.block;
    bool found = false;
    if (pending.kind == Kind::kAttach) {
      found = into_trampoline(ip, pending.target, trampoline_address(block), pending.relocation,
                              &moved);
    } else if (pending.plan.kind == DetachKind::kTop) {
      found = back_into_routine(ip, pending.target, block, pending.relocation, &moved);
    } else if (pending.plan.kind == DetachKind::kSplice) {
      found = into_parent(ip, block, pending.plan.parent, &moved);
    }
    if (found) return moved;
  }
  return ip;
}

// Where a stopped thread at `ip` continues once the writes are undone: out of the new blocks
// back into their routines.
std::uintptr_t Transaction::undone_ip(std::uintptr_t ip) const {
  std::uintptr_t moved = ip;
  for (const Pending& pending : pending()) {
    if (pending.kind == Kind::kAttach &&
        back_into_routine(ip, pending.target, pending.block, pending.relocation, &moved)) {
      return moved;
    }
  }
  return ip;
}

// The new blocks of the hooks whose writes began are retired unless every thread was held and
// none uses them; the others were never reachable.
void Transaction::free_or_retire_attach_blocks(std::size_t attempted, bool everyone_held) {
  std::size_t index = 0;
  for (const Pending& pending : pending()) {
    const bool reachable = index++ < attempted;
    if (pending.kind != Kind::kAttach) continue;
    if (reachable) {
      retire_or_free(pending.block, everyone_held, pending.reused);
    } else {
      drop_block(pending.block, pending.reused);
    }
  }
}

namespace {

bool refers_to(const os::Position& position, const HookBlock* block) {
  const std::uintptr_t begin = address_of(block);
  if (within(position.ip, begin, kBlockSize)) return true;
  for (std::uintptr_t value : position.registers) {
    if (within(value, begin, kBlockSize)) return true;
  }
  for (std::size_t i = 0; i < position.stack_words; ++i) {
    if (within(position.stack[i], begin, kBlockSize)) return true;
  }
  return false;
}

// A position the thread resumes at, or a word deeper on its stack, that leads into the block.
// The deeper words stand for contexts that could not be recognized: their positions are not
// moved, but the blocks they may return into are kept.
bool refers_to(const os::ThreadState& state, const HookBlock* block) {
  for (std::size_t p = 0; p < state.position_count; ++p) {
    if (refers_to(state.positions[p], block)) return true;
  }
  if (state.deep_overflow) return true;
  for (std::size_t i = 0; i < state.deep_count; ++i) {
    if (state.deep[i] == address_of(block)) return true;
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

// Every retired block of this copy that no stopped thread uses, however many there are.
void Transaction::free_retired() {
  for (HookBlock* block = next_block_in_use(nullptr); block != nullptr;) {
    // The next one first: freeing the last block of a region releases the region.
    HookBlock* next = next_block_in_use(block);
    if (is_retired(block) && !still_used(block)) discard_block(block);
    block = next;
  }
}

}  // namespace hookkit
