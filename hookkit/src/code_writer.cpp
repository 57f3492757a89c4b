#include "code_writer.h"

#include <cstring>

#include "os.h"

namespace hookkit {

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

Error CodeWriter::write_within_page(std::uintptr_t address, const std::uint8_t* bytes,
                                    std::size_t size) {
  void* at = reinterpret_cast<void*>(address);
  if (count_ == kMaxWrites) return fail(ErrorCode::kTooManyHooks, address);
  Undo& undo = undo_[count_];
  undo.address = address;
  undo.size = static_cast<std::uint8_t>(size);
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
    void* at = reinterpret_cast<void*>(undo.address);
    os::Protection previous;
    if (!os::make_writable(at, undo.size, &previous)) continue;
    std::memcpy(at, undo.bytes, undo.size);
    os::restore_protection(at, undo.size, previous);
    os::flush_instruction_cache(at, undo.size);
  }
}

}  // namespace hookkit
