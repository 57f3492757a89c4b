#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "modframe/text.h"

namespace {

TEST(RemoveWhitespace, RemovesTheCWhitespaceSetEverywhereAndKeepsHighBytes) {
  std::string text = " a\tb\nc\vd\fe\rf g \x85\xA0h";
  modframe::RemoveWhitespace(text);
  EXPECT_EQ(text, "abcdefg\x85\xA0h");
}

TEST(CopyBounded, CutsAndTerminatesWithoutTouchingTheRest) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator: 4 leaves room for "abc" and a NUL, and buffer[4] stays
  // untouched.
  modframe::CopyBounded(buffer, 4, "abcdef");
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');
  std::memset(buffer, 'x', sizeof buffer);
  modframe::CopyBounded(buffer, sizeof buffer, "ab");
  EXPECT_STREQ(buffer, "ab");
  // The rest is not padded with zeros, as strncpy would do.
  EXPECT_EQ(buffer[3], 'x');
}

TEST(FormatBounded, CutsToSizeMinusOneAndReportsTheFullLength) {
  char buffer[16];
  // Returns the full 20 although only 15 characters fit, so a caller can detect the cut.
  EXPECT_EQ(modframe::FormatBounded(buffer, sizeof buffer, "%s", "twenty characters!!!"), 20);
  EXPECT_STREQ(buffer, "twenty characte");
  EXPECT_EQ(modframe::FormatBounded(buffer, sizeof buffer, "Lv%d", -7), 4);
  EXPECT_STREQ(buffer, "Lv-7");
}

// The frame's formatter writes what the C99 formatter (<cstdio>'s, which the mods printed with
// before: mingw's on win32) writes for every format a mod gives it, byte for byte and with the
// same length, into every buffer size around the text's length: cut, exactly full, with room.
TEST(FormatBounded, WritesWhatTheC99FormatterWritesForTheModsFormats) {
  constexpr std::size_t kBuffer = 24;
  const auto same = [](std::size_t size, auto... args) {
    char ours[kBuffer];
    char standard[kBuffer];
    std::memset(ours, 0x5A, sizeof ours);
    std::memset(standard, 0x5A, sizeof standard);
    const int our_length = modframe::FormatBounded(ours, size, args...);
    const int standard_length = std::snprintf(standard, size, args...);
    return our_length == standard_length && std::memcmp(ours, standard, sizeof ours) == 0;
  };
  const unsigned kNumbers[] = {0, 7, 59, 60, 99, 100, 4294967295u};
  for (std::size_t size = 0; size <= kBuffer; ++size) {
    SCOPED_TRACE(size);
    for (const unsigned a : kNumbers) {
      for (const unsigned b : kNumbers) {
        EXPECT_TRUE(same(size, "%u.%u", a, b)) << a << " " << b;
        EXPECT_TRUE(same(size, "%02u:%02u", a, b)) << a << " " << b;
      }
      EXPECT_TRUE(same(size, "%u", a)) << a;
    }
    for (const int power : {0, -1, 1500, 2147483647, -2147483647 - 1}) {
      EXPECT_TRUE(same(size, "Power %d %%", power)) << power;
    }
    for (const char* text : {"", "a", "Knight of the \xC4\xFF", "twenty characters!!!"}) {
      EXPECT_TRUE(same(size, "%s", text)) << text;
      EXPECT_TRUE(same(size, "%s%c%s%s", text, '\\', "vornik.mod.clock", ".cfg")) << text;
    }
  }
}

}  // namespace
