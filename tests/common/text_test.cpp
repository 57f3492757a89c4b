/*
 * Checks the text helpers at their limits: which bytes count as whitespace, and where a bounded
 * copy or format cuts.
 */
#include <gtest/gtest.h>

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

}  // namespace
