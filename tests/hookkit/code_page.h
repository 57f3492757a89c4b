// Generated machine code in read-execute pages, for hooking tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "os.h"

namespace hookkit_test {

// The routine shape every generated test routine has: fastcall, the argument in ECX.
using Routine = int(__attribute__((fastcall)) *)(int);

// One page of executable code, read-execute except while the test writes into it.
class CodePage {
 public:
  CodePage() : size_(hookkit::os::region_size()) {
    base_ = static_cast<std::uint8_t*>(hookkit::os::allocate_executable(size_));
  }
  ~CodePage() { hookkit::os::release_executable(base_, size_); }
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // Copies `code` to `offset`, then restores read-execute.
  std::uint8_t* put(std::size_t offset, const std::vector<std::uint8_t>& code) {
    hookkit::os::Protection previous;
    hookkit::os::make_writable(base_ + offset, code.size(), &previous);
    std::memcpy(base_ + offset, code.data(), code.size());
    hookkit::os::restore_protection(base_ + offset, code.size(), previous);
    return base_ + offset;
  }
  std::uint8_t* at(std::size_t offset) const { return base_ + offset; }

 private:
  std::size_t size_;
  std::uint8_t* base_;
};

inline std::vector<std::uint8_t> bytes_at(const void* address, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(address);
  return std::vector<std::uint8_t>(p, p + count);
}

inline bool is_read_execute(const void* address) {
  hookkit::os::Protection protection;
  return hookkit::os::query_protection(address, &protection) &&
         hookkit::os::is_executable_readonly(protection);
}

// The handle GetCurrentThread returns (a pseudo-handle on Windows; the same value on Linux).
inline HANDLE current_thread() {
#ifdef _WIN32
  return GetCurrentThread();
#else
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
#endif
}

// Little-endian bytes of a 32-bit value, for building code.
inline void append32(std::vector<std::uint8_t>& code, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) code.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace hookkit_test
