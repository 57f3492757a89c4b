// Writes into code pages: makes them writable only for the write, restores their protection,
// flushes the instruction cache, and keeps the old bytes so that a commit that fails halfway
// can be undone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "error.h"

namespace hookkit {

class CodeWriter {
 public:
  // Writes `size` bytes (at most kMaxWrite) at `address`.
  Error write(std::uintptr_t address, const void* bytes, std::size_t size);
  template <typename T>
  Error write_value(std::uintptr_t address, const T& value) {
    return write(address, &value, sizeof value);
  }
  // Puts back everything written so far, newest first.
  void undo();
  // Forgets the old bytes: what was written stays.
  void keep() { count_ = 0; }

  static constexpr std::size_t kMaxWrite = 128;
  // Writes one commit may make: each pending hook writes at most two page pieces.
  static constexpr std::size_t kMaxWrites = 2 * 64;

 private:
  struct Undo {
    std::uintptr_t address = 0;
    std::uint8_t size = 0;
    std::uint8_t bytes[kMaxWrite] = {};
  };
  Error write_within_page(std::uintptr_t address, const std::uint8_t* bytes, std::size_t size);

  Undo undo_[kMaxWrites] = {};
  std::size_t count_ = 0;
};

// One write outside any transaction log (building a fresh block that nothing references).
Error write_code(std::uintptr_t address, const void* bytes, std::size_t size);

}  // namespace hookkit
