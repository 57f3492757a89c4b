// mod_power's label formatter writes exactly what the C library's formatter writes for the
// LabelTemplate: templates made from many first lines (plain text, "%" signs, placeholders,
// bytes above 0x7F), with powers across the whole 32-bit range, into every buffer size.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "label_template.h"
#include "label_text.h"

namespace {

// The mod's formatter and snprintf are given the same template, power and buffer size, and must
// agree on every byte and on the returned length. Templates come from the mod's own conversion of
// a first line, so that step is exercised along with the formatting. Typical lines, generated
// lines and shrinking buffers each get a test of their own.
constexpr std::size_t kLabelSize = 32;  // the mod's label buffer

::testing::AssertionResult SameAsStandard(const std::string& label_template, std::int32_t power,
                                          std::size_t size = kLabelSize) {
  // Eight bytes more than the largest size, filled with the same pattern in both buffers, so that
  // a write past the given size shows up as a difference.
  char ours[kLabelSize + 8];
  char standard[kLabelSize + 8];
  std::memset(ours, 0x5A, sizeof ours);
  std::memset(standard, 0x5A, sizeof standard);
  const int our_length = power_mod::FormatLabelText(ours, size, label_template.c_str(), power);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // Only one int is passed, so a template may hold at most one %d, and every literal percent sign
  // in it must be doubled.
  const int standard_length =
      std::snprintf(standard, size, label_template.c_str(), static_cast<int>(power));
#pragma GCC diagnostic pop
  if (our_length == standard_length && std::memcmp(ours, standard, sizeof ours) == 0) {
    return ::testing::AssertionSuccess();
  }
  // The lengths are bounded because a size of 0 leaves the buffer without a terminator.
  return ::testing::AssertionFailure()
         << "template \"" << label_template << "\", power " << power << ", size " << size << ": \""
         << std::string(ours, strnlen(ours, sizeof ours)) << "\" (" << our_length << ") vs \""
         << std::string(standard, strnlen(standard, sizeof standard)) << "\" (" << standard_length
         << ")";
}

// The template the mod keeps for a first line.
std::string TemplateOf(const std::string& line) {
  // One byte is kept for the terminator, which leaves 31 characters that can show.
  return power_mod::DropUnshownTail(power_mod::LabelTemplateFromLine(line), kLabelSize - 1);
}

// The generated test picks from this list with i % 10, so it needs at least ten entries.
const std::int32_t kPowers[] = {0, 1, -1, 9, 10, 1500, -4, 99999, INT32_MAX, INT32_MIN};

TEST(LabelTextTest, TemplatesOfTypicalLines) {
  for (const char* line :
       {"{:power:}", "Power: {:power:}", "[{:power:}]", "100% {:power:}", "%d {:power:} %s",
        "{:power:}{:power:}", "no number", "", "   ", "%", "%%%%", "{:power:}%",
        "a very long label that cannot fit the thirty one characters {:power:}",
        "\xC3\xA9 {:power:} \xFF"}) {
    for (const std::int32_t power : kPowers) ASSERT_TRUE(SameAsStandard(TemplateOf(line), power));
  }
  // The huge first line of "%" signs that the mod cuts to its shown front.
  ASSERT_TRUE(SameAsStandard(TemplateOf(std::string(1 << 20, '%') + "{:power:}"), 1500));
}

TEST(LabelTextTest, TemplatesOfManyGeneratedLines) {
  // The pieces can join into near misses: "{", ":power" and "}" give "{:power}", which lacks the
  // second colon, and "%" followed by "d" gives "%d".
  const char* const pieces[] = {"%", "{:power:}", "a",    " ",  "\t", "d",  "{",         ":power",
                                "}", "\x80",      "\xFF", "%d", "%s", "Lv", "0123456789"};
  const std::size_t piece_count = sizeof pieces / sizeof pieces[0];
  // A fixed seed makes every run produce the same lines, so a failure can be repeated.
  std::uint32_t state = 2024;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a sequence repeat after a short period, so they are dropped before the
    // remainders are taken.
    return state >> 8;
  };
  for (int i = 0; i < 60000; ++i) {
    std::string line;
    // From 0 to 23 pieces, so empty lines occur too.
    const std::uint32_t length = next() % 24;
    for (std::uint32_t j = 0; j < length; ++j) line += pieces[next() % piece_count];
    // The unsigned product wraps around, spreading the 24-bit value over all 32 bits, negative
    // powers included.
    const auto power = static_cast<std::int32_t>(next() * 2654435761u);
    ASSERT_TRUE(SameAsStandard(TemplateOf(line), power)) << "line \"" << line << "\"";
    ASSERT_TRUE(SameAsStandard(TemplateOf(line), kPowers[i % 10])) << "line \"" << line << "\"";
  }
}

TEST(LabelTextTest, LabelsCutToEveryBufferSize) {
  for (std::size_t size = 0; size <= kLabelSize; ++size) {
    for (const char* line : {"Power: {:power:}", "%%{:power:}%%", "{:power:}"}) {
      for (const std::int32_t power : kPowers) {
        // The template is still cut for the full label; only the output buffer shrinks. With size
        // 8 and power 1500, the first line leaves "Power: " and returns 11, the length of the
        // uncut text.
        ASSERT_TRUE(SameAsStandard(TemplateOf(line), power, size));
      }
    }
  }
}

}  // namespace
