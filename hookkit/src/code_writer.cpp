#include "code_writer.h"

#include <cstring>

#include "os.h"

namespace hookkit {
namespace {

constexpr std::uint16_t kJmpSelf = 0xFEEB;  // EB FE, little-endian
constexpr std::uintptr_t kCacheLine = 64;

// One 16-bit store (atomic on x86 for any address whose two bytes share a cache line); an
// unaligned pointer is fine for the instruction, not for a C++ access.
void store16(std::uint8_t* at, std::uint16_t value) {
  __asm__ __volatile__("movw %1, %0" : "=m"(*at) : "r"(value) : "memory");
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void store_in_word(std::uint8_t* at, const std::uint8_t* bytes, std::size_t size) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
  auto* word = reinterpret_cast<std::uint64_t*>(address & ~std::uintptr_t{7});
  const std::size_t offset = address & 7;
  std::uint64_t old = __atomic_load_n(word, __ATOMIC_SEQ_CST);
  for (;;) {
    std::uint64_t next = old;
    std::memcpy(reinterpret_cast<std::uint8_t*>(&next) + offset, bytes, size);
    if (__atomic_compare_exchange_n(word, &old, next, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return;
    }
  }
}

// Makes the pages of [address, address + size) writable one by one (they may belong to
// mappings with different protections) and restores them.
class WritablePages {
 public:
  WritablePages(std::uintptr_t address, std::size_t size) {
    const std::size_t page = os::page_size();
    first_ = address;
    last_ = (address + size - 1) & ~(page - 1);
    if (last_ <= first_) last_ = 0;
    ok_ = os::make_writable(reinterpret_cast<void*>(first_), 1, &first_previous_);
    if (ok_ && last_ != 0) {
      ok_ = os::make_writable(reinterpret_cast<void*>(last_), 1, &last_previous_);
      if (!ok_) os::restore_protection(reinterpret_cast<void*>(first_), 1, first_previous_);
    }
  }
  bool ok() const { return ok_; }
  bool restore() {
    bool restored = os::restore_protection(reinterpret_cast<void*>(first_), 1, first_previous_);
    if (last_ != 0) {
      restored =
          os::restore_protection(reinterpret_cast<void*>(last_), 1, last_previous_) && restored;
    }
    return restored;
  }

 private:
  std::uintptr_t first_ = 0;
  std::uintptr_t last_ = 0;  // 0 when one page holds the range
  os::Protection first_previous_;
  os::Protection last_previous_;
  bool ok_ = false;
};

bool put_live(std::uintptr_t address, const std::uint8_t* bytes, std::size_t size) {
  WritablePages pages(address, size);
  if (!pages.ok()) return false;
  store_live(reinterpret_cast<std::uint8_t*>(address), bytes, size);
  const bool restored = pages.restore();
  os::flush_instruction_cache(reinterpret_cast<void*>(address), size);
  return restored;
}

}  // namespace

void store_live(std::uint8_t* at, const std::uint8_t* bytes, std::size_t size) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
  if (size == 0) return;
  if ((address & 7) + size <= 8) {
    store_in_word(at, bytes, size);
  } else if ((address & (kCacheLine - 1)) != kCacheLine - 1) {
    store16(at, kJmpSelf);
    os::serialize_instruction_fetch();
    std::memcpy(at + 2, bytes + 2, size - 2);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    os::serialize_instruction_fetch();
    std::uint16_t first;
    std::memcpy(&first, bytes, sizeof first);
    store16(at, first);
  } else {
    // The first two bytes straddle a cache line: no single store covers them, so only the
    // held threads are safe here.
    std::memcpy(at, bytes, size);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
  }
  os::serialize_instruction_fetch();
}

Error write_code(std::uintptr_t address, const void* bytes, std::size_t size) {
  os::Protection previous;
  void* at = reinterpret_cast<void*>(address);
  if (!os::make_writable(at, size, &previous)) return fail(ErrorCode::kProtectFailed, address);
  std::memcpy(at, bytes, size);
  const bool restored = os::restore_protection(at, size, previous);
  os::flush_instruction_cache(at, size);
  return restored ? Error{} : fail(ErrorCode::kProtectFailed, address);
}

Error CodeWriter::write(std::uintptr_t address, const void* bytes, std::size_t size) {
  const auto* source = static_cast<const std::uint8_t*>(bytes);
  const std::size_t page = os::page_size();
  // Pages of one write may belong to mappings with different protections: one at a time.
  while (size > 0) {
    const std::size_t room = page - (address & (page - 1));
    const std::size_t chunk = size < room ? size : room;
    if (Error error = write_within_page(address, source, chunk)) return error;
    address += chunk;
    source += chunk;
    size -= chunk;
  }
  return Error{};
}

Error CodeWriter::write_live(std::uintptr_t address, const void* bytes, std::size_t size) {
  if (count_ == kMaxWrites) return fail(ErrorCode::kTooManyHooks, address);
  Undo& undo = undo_[count_];
  undo.address = address;
  undo.size = static_cast<std::uint8_t>(size);
  undo.live = true;
  std::memcpy(undo.bytes, reinterpret_cast<const void*>(address), size);
  WritablePages pages(address, size);
  if (!pages.ok()) return fail(ErrorCode::kProtectFailed, address);
  store_live(reinterpret_cast<std::uint8_t*>(address), static_cast<const std::uint8_t*>(bytes),
             size);
  const bool restored = pages.restore();
  os::flush_instruction_cache(reinterpret_cast<void*>(address), size);
  ++count_;
  if (!restored) return fail(ErrorCode::kProtectFailed, address);
  return Error{};
}

Error CodeWriter::write_within_page(std::uintptr_t address, const std::uint8_t* bytes,
                                    std::size_t size) {
  void* at = reinterpret_cast<void*>(address);
  if (count_ == kMaxWrites) return fail(ErrorCode::kTooManyHooks, address);
  Undo& undo = undo_[count_];
  undo.address = address;
  undo.size = static_cast<std::uint8_t>(size);
  undo.live = false;
  std::memcpy(undo.bytes, at, size);

  os::Protection previous;
  if (!os::make_writable(at, size, &previous)) return fail(ErrorCode::kProtectFailed, address);
  std::memcpy(at, bytes, size);
  const bool restored = os::restore_protection(at, size, previous);
  os::flush_instruction_cache(at, size);
  ++count_;
  if (!restored) return fail(ErrorCode::kProtectFailed, address);
  return Error{};
}

void CodeWriter::undo() {
  while (count_ > 0) {
    const Undo& undo = undo_[--count_];
    if (undo.live) {
      put_live(undo.address, undo.bytes, undo.size);
      continue;
    }
    void* at = reinterpret_cast<void*>(undo.address);
    os::Protection previous;
    if (!os::make_writable(at, undo.size, &previous)) continue;
    std::memcpy(at, undo.bytes, undo.size);
    os::restore_protection(at, undo.size, previous);
    os::flush_instruction_cache(at, undo.size);
  }
}

}  // namespace hookkit
