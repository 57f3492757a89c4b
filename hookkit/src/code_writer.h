// Writes into code pages: makes them writable only for the write, restores their protection,
// flushes the instruction cache, and keeps the old bytes so that a commit that fails halfway
// can be undone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "error.h"
#include "transaction_limits.h"

namespace hookkit {

class CodeWriter {
 public:
  static constexpr std::size_t kMaxWrite = 128;
  // One write's old bytes, kept for the undo.
  struct Entry {
    std::uintptr_t address = 0;
    std::uint8_t size = 0;
    bool live = false;
    std::uint8_t bytes[kMaxWrite] = {};
  };

  // Writes `size` bytes (at most kMaxWrite, within two pages) at `address`.
  Error write(std::uintptr_t address, const void* bytes, std::size_t size);
  template <typename T>
  Error write_value(std::uintptr_t address, const T& value) {
    return write(address, &value, sizeof value);
  }
  // Writes code that a thread may be arriving at while it changes (a routine's first bytes, a
  // trampoline, an entry thunk), so that an arriving thread never runs a mix of old and new
  // bytes: see store_live. The undo puts the old bytes back the same way.
  Error write_live(std::uintptr_t address, const void* bytes, std::size_t size);
  // Puts back everything written so far, newest first; false when the OS refused a page to
  // one of those writes (the others are still put back).
  bool undo();
  // Empties the log: what was written stays and can no longer be undone.
  void forget_old_bytes() { count_ = 0; }

 private:
  Error logged_write(std::uintptr_t address, const void* bytes, std::size_t size, bool live);

  // Room for every write of the most hooks one transaction may change.
  static constexpr std::size_t kCapacity = kMaxWritesPerHook * kMaxPendingHooks;
  Entry log_[kCapacity] = {};
  std::size_t count_ = 0;
};

#ifdef HOOKKIT_TEST_SEAMS
// Tests only (never in a mod's copy): the logged write `count` writes from now (0: the next
// one) fails as if the OS refused to make its page writable, writing nothing; negative: none.
void fail_logged_write_after(int count);
// Tests only: the undo cannot put back the index-th logged write of the commit (0: its first),
// as if the OS refused the page then; negative: none.
void refuse_undo_of_write(int index);
#endif

// One write outside any transaction log (building a fresh block that nothing references).
Error write_code(std::uintptr_t address, const void* bytes, std::size_t size);

// Stores `size` bytes of code at `at`, writable already, so that a thread arriving at `at`
// meanwhile runs either the old bytes or the new ones. Bytes within one aligned 8-byte word
// change in one locked 8-byte exchange. Longer ones: the first two bytes become `jmp $`
// (EB FE) in one store, which parks an arriving thread; then the rest is written; then the
// first two bytes are stored; every processor refetches code between the steps. A thread
// already past the first bytes must be held by the caller.
void store_live(std::uint8_t* at, const std::uint8_t* bytes, std::size_t size);

}  // namespace hookkit
