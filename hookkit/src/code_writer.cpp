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

// The one path of every code write: the pages made writable, the bytes stored (live: as a
// thread arriving meanwhile may see them, see store_live), the protection restored, the
// instruction cache flushed.
bool put_code(std::uintptr_t address, const void* bytes, std::size_t size, bool live) {
  WritablePages pages(address, size);
  if (!pages.ok()) return false;
  auto* at = reinterpret_cast<std::uint8_t*>(address);
  if (live) {
    store_live(at, static_cast<const std::uint8_t*>(bytes), size);
  } else {
    std::memcpy(at, bytes, size);
  }
  const bool restored = pages.restore();
  os::flush_instruction_cache(at, size);
  return restored;
}

#ifdef HOOKKIT_TEST_SEAMS
int writes_until_failure = -1;
bool refused_by_test() {
  return writes_until_failure >= 0 && writes_until_failure-- == 0;
}
int undo_refused = -1;
bool undo_refused_by_test(std::size_t index) {
  return undo_refused >= 0 && static_cast<std::size_t>(undo_refused) == index;
}
#else
constexpr bool refused_by_test() {
  return false;
}
constexpr bool undo_refused_by_test(std::size_t) {
  return false;
}
#endif

}  // namespace

#ifdef HOOKKIT_TEST_SEAMS
void fail_logged_write_after(int count) {
  writes_until_failure = count;
}

void refuse_undo_of_write(int index) {
  undo_refused = index;
}
#endif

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
  return put_code(address, bytes, size, false) ? Error{} : fail(ErrorCode::kProtectFailed, address);
}

Error CodeWriter::write(std::uintptr_t address, const void* bytes, std::size_t size) {
  return logged_write(address, bytes, size, false);
}

Error CodeWriter::write_live(std::uintptr_t address, const void* bytes, std::size_t size) {
  return logged_write(address, bytes, size, true);
}

Error CodeWriter::logged_write(std::uintptr_t address, const void* bytes, std::size_t size,
                               bool live) {
  if (count_ == kCapacity || size > kMaxWrite) return fail(ErrorCode::kWriteTooLarge, address);
  Entry& entry = log_[count_];
  entry.address = address;
  entry.size = static_cast<std::uint8_t>(size);
  entry.live = live;
  std::memcpy(entry.bytes, reinterpret_cast<const void*>(address), size);
  // Logged before the pages are touched: a write that failed part-way is undone too. One that
  // changed nothing (the page was refused) needs no undo.
  ++count_;
  if (refused_by_test() || !put_code(address, bytes, size, live)) {
    if (std::memcmp(entry.bytes, reinterpret_cast<const void*>(address), size) == 0) --count_;
    return fail(ErrorCode::kProtectFailed, address);
  }
  return Error{};
}

bool CodeWriter::undo() {
  bool undone = true;
  while (count_ > 0) {
    const Entry& entry = log_[--count_];
    undone = !undo_refused_by_test(count_) &&
             put_code(entry.address, entry.bytes, entry.size, entry.live) && undone;
  }
  return undone;
}

}  // namespace hookkit
