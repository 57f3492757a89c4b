// The label template rules on their own: trimming, percent doubling, the placeholder, and the
// guarantee that whatever a user writes, the template is a safe format for one int.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "label_template.h"
#include "modframe/text.h"

namespace {

using namespace std::string_literals;

// True when `format` holds no conversion but at most one "%d", every other "%" being half of a
// "%%" pair: then printf with one int argument reads exactly what it is given.
bool IsSafeFormatForOneInt(const std::string& format) {
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 == format.size()) return false;
    const char next = format[++i];
    if (next == 'd') {
      ++conversions;
    } else if (next != '%') {
      return false;
    }
  }
  return conversions <= 1;
}

std::string Label(const std::string& format, std::int32_t power) {
  char label[32];
  modframe::FormatBounded(label, sizeof label, format.c_str(), power);
  return label;
}

// What the user means, built without any format: the trimmed line with the first placeholder
// replaced by the number, shown up to a NUL byte and cut to 31 characters.
std::string ExpectedLabel(const std::string& line, std::int32_t power) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  while (begin < end && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
  while (end > begin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  std::string text = line.substr(begin, end - begin);
  const std::size_t at = text.find("{:power:}");
  if (at != std::string::npos) text.replace(at, 9, std::to_string(power));
  text = text.substr(0, text.find('\0'));
  return text.substr(0, 31);
}

struct TrimCase {
  std::string text;
  const char* set;
  std::string trimmed;
};

TEST(TrimSpaces, CutsOnlyBytesOfTheSetAndOnlyAtTheEnds) {
  const std::vector<TrimCase> cases = {
      {"", " \t", ""},
      {" \t \t", " \t", ""},
      {"  a b\t\t", " \t", "a b"},
      {"\t \ta \t b", " \t", "a \t b"},
      {"\na\r\n", " \t", "\na\r\n"},          // other whitespace stays
      {" \0a\0 "s, " \t", "\0a\0"s},          // NUL bytes are text
      {"\xA0 x \xA0", " \t", "\xA0 x \xA0"},  // membership is per byte
      {"xxaxbxx", "x", "axb"},
  };
  for (const TrimCase& c : cases) {
    EXPECT_EQ(power_mod::TrimSpaces(c.text, c.set), c.trimmed) << '"' << c.text << '"';
  }
}

TEST(DoublePercentSigns, DoublesEachSignOnce) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"%", "%%"}, {"%%", "%%%%"}, {"a%b%", "a%%b%%"}, {"%d%s%n", "%%d%%s%%n"},
  };
  for (const auto& [text, doubled] : cases) {
    EXPECT_EQ(power_mod::DoublePercentSigns(text), doubled) << text;
  }
}

// Megabytes of "%" are doubled in one pass; an insert-and-rescan loop would not finish.
TEST(DoublePercentSigns, HandlesMegabytesOfPercentSigns) {
  const std::string signs(8 << 20, '%');
  const std::string doubled = power_mod::DoublePercentSigns("a" + signs + "b");
  EXPECT_EQ(doubled, "a" + std::string(16 << 20, '%') + "b");
}

TEST(LabelTemplateFromLine, ReplacesTheFirstPlaceholderAfterDoubling) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%{:power:}%", "%%%d%%"}, {"{:power:}{:power:}", "%d{:power:}"},
      {"{:power:", "{:power:"},  {"{:Power:}", "{:Power:}"},
      {" \t{:power:}\t ", "%d"}, {"{:po%wer:}", "{:po%%wer:}"},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(power_mod::LabelTemplateFromLine(line), expected) << line;
  }
}

// Lines built from pieces that a careless or hostile user might write: stray conversions,
// broken and doubled placeholders, blanks, NUL bytes. Every template must be a safe format,
// print what the user meant, and print the same label when its unshown tail is dropped.
TEST(LabelTemplateFromLine, AnyLineGivesASafeFormatThatPrintsWhatTheUserMeant) {
  const std::vector<std::string> pieces = {
      "{:power:}", "{:power:", ":}", "%", "%d", "%s",  "%n",       "%%",      "%-08.3x",
      "%*d",       "d",        "x",  " ", "\t", "\0"s, "\xC3\xA4", "Power: ", "0123456789",
  };
  const std::vector<std::int32_t> powers = {1500, -3, 0, INT_MIN, INT_MAX};
  std::mt19937 random(20261222);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) line += pieces[random() % pieces.size()];

    const std::string format = power_mod::LabelTemplateFromLine(line);
    ASSERT_TRUE(IsSafeFormatForOneInt(format)) << "line: " << line << "\nformat: " << format;
    const std::string short_format = power_mod::DropUnshownTail(format, 31);
    ASSERT_TRUE(IsSafeFormatForOneInt(short_format)) << "format: " << format;
    for (std::int32_t power : powers) {
      const std::string expected = ExpectedLabel(line, power);
      ASSERT_EQ(Label(format, power), expected) << "line: " << line;
      ASSERT_EQ(Label(short_format, power), expected) << "line: " << line;
    }
  }
}

TEST(DropUnshownTail, KeepsWholePiecesUpToTheShownLength) {
  struct Case {
    std::string format;
    std::size_t shown;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {"", 31, ""},
      {"Power: %d", 31, "Power: %d"},
      {"abcdef", 3, "abc"},
      {"ab%%cd", 3, "ab%%"},  // a pair is one printed character
      {"ab%dcd", 3, "ab%d"},  // the number prints at least one
      {"a%%%d", 2, "a%%"},
      {"ab\0cd"s, 31, "ab"},  // printing stops at a NUL byte
      {std::string(1 << 20, '%'), 31, std::string(62, '%')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(power_mod::DropUnshownTail(c.format, c.shown), c.kept) << c.format.substr(0, 40);
  }
}

}  // namespace
