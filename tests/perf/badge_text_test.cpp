// mod_itemlv's badge formatter writes exactly what the C library's formatter writes for
// "<prefix>%d": every level and level sum a badge can show, the whole 32-bit range for plus
// values (its edges, every power of ten, a spread of values), and every buffer size.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "badge_text.h"

namespace {

constexpr std::size_t kBufferSize = 16;  // the mod's badge buffer

// True when both formatters leave the same bytes (the untouched tail included) and return
// the same length.
::testing::AssertionResult SameAsStandard(const char* prefix, std::int32_t value,
                                          std::size_t size = kBufferSize) {
  char ours[kBufferSize + 8];
  char standard[kBufferSize + 8];
  std::memset(ours, 0x5A, sizeof ours);
  std::memset(standard, 0x5A, sizeof standard);
  const std::string format = std::string(prefix) + "%d";
  const int our_length = itemlv_mod::FormatBadgeText(ours, size, prefix, value);
  const int standard_length =
      std::snprintf(standard, size, format.c_str(), static_cast<int>(value));
  if (our_length == standard_length && std::memcmp(ours, standard, sizeof ours) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "prefix \"" << prefix << "\", value " << value << ", size " << size << ": \""
         << std::string(ours, strnlen(ours, sizeof ours)) << "\" (" << our_length << ") vs \""
         << std::string(standard, strnlen(standard, sizeof standard)) << "\" (" << standard_length
         << ")";
}

TEST(BadgeTextTest, EveryLevelAndLevelSum) {
  // A level is a 16-bit value; a level sum adds five of them.
  for (std::int32_t value = 0; value <= 5 * 65535; ++value) {
    ASSERT_TRUE(SameAsStandard("Lv", value));
  }
}

TEST(BadgeTextTest, PlusValuesOverTheWholeRange) {
  for (std::int32_t value = -100000; value <= 100000; ++value) {
    ASSERT_TRUE(SameAsStandard("+", value));
  }
  for (const std::int32_t edge : {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX}) {
    ASSERT_TRUE(SameAsStandard("+", edge));
  }
  for (std::int64_t power = 1; power <= INT32_MAX; power *= 10) {
    for (std::int64_t delta = -2; delta <= 2; ++delta) {
      const std::int64_t value = power + delta;
      if (value > INT32_MAX) continue;
      ASSERT_TRUE(SameAsStandard("+", static_cast<std::int32_t>(value)));
      ASSERT_TRUE(SameAsStandard("+", static_cast<std::int32_t>(-value)));
    }
  }
  // A fixed spread over all 32-bit patterns (a full-period linear congruential sequence).
  std::uint32_t state = 12345;
  for (int i = 0; i < 300000; ++i) {
    state = state * 1664525u + 1013904223u;
    ASSERT_TRUE(SameAsStandard("+", static_cast<std::int32_t>(state)));
  }
}

TEST(BadgeTextTest, TextsCutToEveryBufferSize) {
  for (std::size_t size = 0; size <= kBufferSize; ++size) {
    for (const std::int32_t value : {0, 7, -4, 65535, 327675, INT32_MIN, INT32_MAX}) {
      for (const char* prefix : {"Lv", "+", ""}) ASSERT_TRUE(SameAsStandard(prefix, value, size));
    }
  }
}

}  // namespace
