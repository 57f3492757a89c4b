// vornik-check's memory: the heap it holds at its peak while it checks a folder grows with what
// it reports, not with the size of the settings file. Counted, not timed: every operator new of
// this program goes through the counter below.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include <modtest/modtest.h>

#include "checks.h"
#include "enemy_settings.h"

namespace {

// The test runs on one thread: plain counters.
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

// Each block carries its size in front, so that every delete can take it off; every form of
// new and delete without an alignment is replaced, so none meets a block of another.
struct alignas(std::max_align_t) BlockHead {
  std::size_t size;
};

void* Counted(std::size_t size) {
  void* block = std::malloc(sizeof(BlockHead) + size);
  if (block == nullptr) throw std::bad_alloc();
  static_cast<BlockHead*>(block)->size = size;
  live_bytes += size;
  if (live_bytes > peak_bytes) peak_bytes = live_bytes;
  return static_cast<BlockHead*>(block) + 1;
}

void Uncounted(void* memory) noexcept {
  if (memory == nullptr) return;
  BlockHead* head = static_cast<BlockHead*>(memory) - 1;
  live_bytes -= head->size;
  std::free(head);
}

}  // namespace

void* operator new(std::size_t size) {
  return Counted(size);
}
void* operator new[](std::size_t size) {
  return Counted(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Counted(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  Uncounted(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  Uncounted(memory);
}
void operator delete(void* memory) noexcept {
  Uncounted(memory);
}
void operator delete[](void* memory) noexcept {
  Uncounted(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  Uncounted(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  Uncounted(memory);
}

namespace {

// The most heap held at once while the folder is checked, above what was held before.
std::size_t PeakWhileChecking(const std::string& folder) {
  const std::size_t before = live_bytes;
  peak_bytes = before;
  { const check::Report report = check::CheckFolder(folder); }
  return peak_bytes - before;
}

// An enemy file of about `bytes` bytes in the shapes a generated or pasted file has: comment
// runs, unknown keys, numbers with units, overrides; every line gives a finding.
std::string EnemyFile(std::size_t bytes) {
  const std::string block =
      "// a comment line\n"
      "speed=3\n"
      "warning_x=12px\n"
      "warning_x=12px\n"
      "maps=Arena,Dunes\n";
  std::string text;
  text.reserve(bytes + block.size());
  while (text.size() < bytes) text += block;
  return text;
}

// Eight times the file holds no more at its peak, and far less than the file.
TEST(Memory, PeakDoesNotGrowWithTheFile) {
  std::size_t peaks[2] = {0, 0};
  const std::size_t sizes[2] = {1u << 20, 8u << 20};
  for (int i = 0; i < 2; ++i) {
    modtest::SettingsFolder folder;
    folder.Write(enemy::kModName, EnemyFile(sizes[i]));
    peaks[i] = PeakWhileChecking(folder.dir());
  }
  SCOPED_TRACE("peak on 1 MiB: " + std::to_string(peaks[0]) +
               " bytes, on 8 MiB: " + std::to_string(peaks[1]) + " bytes");
  EXPECT_LT(peaks[1], peaks[0] + 64 * 1024);
  EXPECT_LT(peaks[1], sizes[1] / 8);
}

}  // namespace
