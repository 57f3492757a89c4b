// The Detours transaction: one state object holding the pending hooks, the named threads and
// the error that sticks after the first failure. Commit applies every pending hook or none.
// The transaction belongs to the thread that began it until it commits or aborts: every other
// thread's call is refused and changes nothing.
#pragma once

#include <cstddef>

#include "code_writer.h"
#include "error.h"
#include "hook.h"
#include "hookkit/win32_types.h"
#include "transaction_limits.h"

namespace hookkit {

class Transaction {
 public:
  Error begin();
  Error update_thread(HANDLE thread);
  Error attach(void** slot, void* detour);
  Error detach(void** slot, void* detour);
  // On failure `failed_slot` names the slot whose hook failed (null when none is to blame).
  Error commit(void*** failed_slot);
  Error abort();

  // The error of the owner's last failed call or commit, for diagnostics.
  Error last_error() const { return last_error_; }

#ifdef HOOKKIT_TEST_SEAMS
  // Tests only: the block of the index-th pending hook (an attach's new block).
  const HookBlock* pending_block(std::size_t index) const {
    return pending_[index].block;
  }
#endif

 private:
  enum class Kind : unsigned char { kAttach, kDetach };
  struct Pending {
    Kind kind = Kind::kAttach;
    void** slot = nullptr;
    std::uintptr_t target = 0;   // the routine
    HookBlock* block = nullptr;  // attach: the prepared block; detach: the hook's block
    Relocation relocation;       // where the block's trampoline holds each stolen instruction
    DetachPlan plan;             // detach: decided at commit
    bool reused = false;         // attach: a retired block taken back (see prepare_attach)
  };

  Error owned_by_caller(std::uintptr_t address) const;
  Error record(Error error, void** slot);
  bool names_target(std::uintptr_t target) const;
  Error add_pending(const Pending& pending);
  void finish();

  // The steps of a commit, in their order, all with the other threads held.
  Error apply(void*** failed_slot);
  void plan_detaches();
  Error refresh_attaches(void*** failed_slot);
  void point_attach_slots();
  Error write_routines(void*** failed_slot, std::size_t* attempted);
  Error claim_reused_blocks(void*** failed_slot);
  void move_threads(std::uintptr_t (Transaction::*where)(std::uintptr_t) const) const;
  void restore_detach_slots();
  void free_or_retire_blocks(bool everyone_held);
  // The failure path of a commit whose writes began.
  void undo_writes(std::size_t attempted);
  void free_or_retire_attach_blocks(std::size_t attempted, bool everyone_held);
  void retire_or_free(HookBlock* block, bool everyone_held, bool reused);

  Error fail_commit(Error error, void** slot, void*** failed_slot);
  std::uintptr_t moved_ip(std::uintptr_t ip) const;
  std::uintptr_t undone_ip(std::uintptr_t ip) const;
  bool still_used(const HookBlock* block) const;
  void free_retired();

  template <typename T>
  struct Span {
    T* first;
    T* last;
    T* begin() const { return first; }
    T* end() const { return last; }
  };
  Span<Pending> pending() {
    return {pending_, pending_ + pending_count_};
  }
  Span<const Pending> pending() const {
    return {pending_, pending_ + pending_count_};
  }
  Span<HANDLE const> threads() const {
    return {threads_, threads_ + thread_count_};
  }

  static constexpr std::size_t kMaxPending = kMaxPendingHooks;
  static constexpr std::size_t kMaxThreads = 64;

  // The id of the thread that began the open transaction, 0 when none is open; read and
  // written with atomic builtins only. Every other member belongs to that thread.
  unsigned long owner_ = 0;
  Pending pending_[kMaxPending] = {};
  std::size_t pending_count_ = 0;
  HANDLE threads_[kMaxThreads] = {};  // suspended until the transaction ends
  std::size_t thread_count_ = 0;
  CodeWriter writer_;  // the commit's writes, kept until it has succeeded
  Error error_;        // sticky: the first failure of this transaction
  void** error_slot_ = nullptr;
  Error last_error_;
};

// The process-wide transaction of this copy of hookkit.
Transaction& transaction();

#ifdef HOOKKIT_TEST_SEAMS
// Tests only (never in a mod's copy): every begin spins this many times between finding the
// transaction free and taking it, so that racing begins meet there; 0 none.
void widen_begin_window(int spins);
#endif

}  // namespace hookkit
