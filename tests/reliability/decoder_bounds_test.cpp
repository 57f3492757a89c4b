// The length decoder reads at most 15 bytes, whatever the bytes say: code that ends right
// before an unreadable page can be decoded. Each case puts 15 bytes at the end of a readable
// page followed by one that cannot be read; a read past them ends the test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "decoder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Two pages, the second one inaccessible.
class GuardedPage {
 public:
  GuardedPage() {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    size_ = info.dwPageSize;
    base_ = static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ != nullptr) VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &old);
#else
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped =
        mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
    if (base_ != nullptr) mprotect(base_ + size_, size_, PROT_NONE);
#endif
  }
  ~GuardedPage() {
#ifdef _WIN32
    if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
#else
    if (base_ != nullptr) munmap(base_, 2 * size_);
#endif
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool ok() const {
    return base_ != nullptr;
  }
  // Places the bytes so that they end where the inaccessible page begins.
  const std::uint8_t* PutAtEnd(const std::vector<std::uint8_t>& bytes) {
    std::uint8_t* at = base_ + size_ - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
  }

 private:
  std::size_t size_ = 0;
  std::uint8_t* base_ = nullptr;
};

std::vector<std::uint8_t> Repeat(std::uint8_t byte, std::size_t count,
                                 std::vector<std::uint8_t> tail) {
  std::vector<std::uint8_t> bytes(count, byte);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  bytes.resize(hookkit::kMaxInstructionLength);
  return bytes;
}

TEST(DecoderBounds, NeverReadsPastFifteenBytes) {
  GuardedPage page;
  ASSERT_TRUE(page.ok());
  const std::vector<std::uint8_t> cases[] = {
      Repeat(0x66, 14, {0x0F}),        // 14 prefixes, then an escape to another map
      Repeat(0x66, 13, {0x0F, 0x38}),  // ... the 0F 38 map, its opcode past the end
      Repeat(0x2E, 14, {0xC4}),        // a VEX-or-LES byte whose next byte is past it
      Repeat(0x3E, 13, {0xC4, 0xE2}),  // VEX with its fields past the end
      Repeat(0xF3, 13, {0x8B, 0x04}),  // ModRM that asks for a SIB byte past the end
      Repeat(0x66, 14, {0x8B}),        // ModRM past the end
  };
  for (const auto& bytes : cases) {
    const hookkit::Instruction insn = hookkit::decode(page.PutAtEnd(bytes));
    EXPECT_FALSE(insn.known());  // each would be longer than 15 bytes
  }
  // Still decoded where they fit: 14 prefixes and a one-byte instruction.
  const hookkit::Instruction nop = hookkit::decode(page.PutAtEnd(Repeat(0x66, 14, {0x90})));
  EXPECT_EQ(nop.length, 15u);
}

}  // namespace
