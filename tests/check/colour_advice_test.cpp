// mod_enemy's colours: the advice comes from what the player wrote. A form with one reading
// gets its own eight digits and a fix; a guess says it is one and gets no fix; a value that
// tells no colour gets the form to write and no colour of the tool's choosing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <modtest/modtest.h>

#include "checks.h"
#include "colour_words.h"
#include "fixture_folder.h"
#include "output.h"

namespace {

using namespace check_test;

enum Meant { kRight, kCertain, kGuess, kNone };

struct Case {
  std::string written;
  Meant meant;
  const char* digits;      // kCertain, kGuess: the eight digits the advice names
  const char* words = "";  // a part of the warning
};

const check::Finding* ColourWarning(const check::Report& report) {
  for (const check::FileReport& file : report.files) {
    if (file.mod != kEnemy) continue;
    for (const check::Finding& f : file.findings) {
      if (f.kind == check::FindingKind::kColour) return &f;
    }
  }
  return nullptr;
}

// Every run of exactly eight upper-case hex digits in `text`.
std::vector<std::string> EightDigitRuns(const std::string& text) {
  std::vector<std::string> runs;
  const auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && digit(text[end])) ++end;
    if (end - i == 8) runs.push_back(text.substr(i, 8));
    i = end == i ? i + 1 : end;
  }
  return runs;
}

TEST(ColourAdvice, NamesThePlayersOwnColourAndAGuessAsAGuess) {
  const Case cases[] = {
      {"FFFF0000", kRight, ""},
      {"0xFFFF0000", kRight, ""},
      {"80FF0000", kRight, ""},
      {"ff0000", kCertain, "FFFF0000", "which has alpha 00"},
      {"00ff0000", kCertain, "FFFF0000"},
      {"#FF0000", kCertain, "FFFF0000", "the \"#\" is not allowed"},
      {"#ff8800", kCertain, "FFFF8800"},
      {"0xFF0000", kCertain, "FFFF0000"},
      {"0X00FF0000", kCertain, "FFFF0000"},
      {"#F80", kCertain, "FFFF8800"},
      {"#000", kCertain, "FF000000"},
      {"000000", kCertain, "FF000000"},
      {"rgb(255,128,0)", kCertain, "FFFF8000", "written as rgb(red,green,blue)"},
      {"rgb(255, 128, 0)", kCertain, "FFFF8000"},
      {"RGB(0,0,255)", kCertain, "FF0000FF"},
      {"rgba(255,0,0,0.5)", kCertain, "80FF0000"},
      {"rgba(0,255,0,1)", kCertain, "FF00FF00"},
      // Quotes of every kind, and backticks, around a colour of any form.
      {"\"FFFF0000\"", kCertain, "FFFF0000", "remove the quotes: enemy_color=FFFF0000"},
      {"'#FF0000'", kCertain, "FFFF0000", "remove the quotes"},
      {"`FF00FF00`", kCertain, "FF00FF00", "remove the quotes"},
      {"\xE2\x80\x9C"
       "FF0000FF\xE2\x80\x9D",
       kCertain, "FF0000FF", "remove the quotes"},
      {"\x93"
       "FF0000FF\x94",
       kCertain, "FF0000FF", "remove the quotes"},
      {"\xE2\x80\x98#00F\xE2\x80\x99", kCertain, "FF0000FF", "remove the quotes"},
      {"\"rgb(1,2,3)\"", kCertain, "FF010203"},
      {"\"blue\"", kCertain, "FF0000FF"},
      // Colour names, beyond red and green: each its own digits.
      {"red", kCertain, "FFFF0000", "written as a colour name"},
      {"olive", kCertain, "FF808000"},
      {"Teal", kCertain, "FF008080"},
      {"navy", kCertain, "FF000080"},
      {"dark red", kGuess, "FF800000", "web pages mean FF8B0000"},
      {"light gray", kGuess, "FFC0C0C0", "web pages mean FFD3D3D3"},
      {"green", kGuess, "FF00FF00", "web pages mean FF008000"},
      // RGBA where ARGB is read, and "#RRGGBBAA": two readings.
      {"00FF00FF", kGuess, "FF00FF00",
       "red, green, blue, then alpha FF, which the mod reads as "
       "alpha 00 in front; with alpha FF put in front of the "
       "same digits it would be FFFF00FF"},
      {"#FF000080", kGuess, "80FF0000", "web pages read eight digits after \"#\""},
      // Seven digits: which one is missing is not certain.
      {"FFF0000", kGuess, "FFFF0000", "one digit is missing"},
      // Nothing tells the colour: the form to write, no colour offered as the player's.
      {"0", kNone, ""},
      {"FF00", kNone, ""},
      {"1FFFF0000", kNone, "", "has 9 digits, more than the eight of a colour"},
      {"FFZZ00", kNone, "", "no number can be read"},
      {"rgb(300,0,0)", kNone, "", "written as rgb(red,green,blue) with numbers other than"},
      {"chartreuse", kNone, "", "no number can be read from \"chartreuse\""},
      {"-1", kNone, "", "a \"-\" in front wraps round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    modtest::SettingsFolder folder;
    WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nenemy_color=" + c.written + "\n"}}, {}, 0},
                 folder);
    const check::Report report = check::CheckFolder(folder.dir());
    SCOPED_TRACE(check::FormatText(report));
    const check::Finding* warning = ColourWarning(report);
    if (c.meant == kRight) {
      EXPECT_EQ(warning, nullptr);
      EXPECT_EQ(report.Count(check::Level::kWarning), 0u);
      continue;
    }
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->level, check::Level::kWarning);
    EXPECT_EQ(warning->line, 2u);
    EXPECT_NE(warning->text.find(c.words), std::string::npos);
    const std::string digits = c.digits;
    switch (c.meant) {
      case kCertain:
        EXPECT_NE(warning->text.find("enemy_color=" + digits), std::string::npos);
        EXPECT_EQ(warning->fix, check::FixAction::kReplaceLine);
        EXPECT_EQ(warning->fixed, "enemy_color=" + digits);
        break;
      case kGuess:
        EXPECT_NE(warning->text.find("probably enemy_color=" + digits), std::string::npos);
        EXPECT_NE(warning->text.find("a guess"), std::string::npos);
        EXPECT_EQ(warning->fix, check::FixAction::kNone);
        // --fix says it left the line, and that the likelier reading is a guess.
        EXPECT_NE(warning->left.find("probably " + digits + ", but that is a guess"),
                  std::string::npos)
            << warning->left;
        break;
      default:
        EXPECT_NE(warning->text.find("write the colour as eight hex digits"), std::string::npos);
        EXPECT_EQ(warning->fix, check::FixAction::kNone);
        EXPECT_FALSE(warning->left.empty());
        break;
    }
    // Every colour the words name is what the mod read, the one advised, or a second reading
    // of what was written: never one of the tool's own.
    const std::string read = report.files.empty() ? "" : [&] {
      for (const check::FileReport& file : report.files) {
        for (const check::Setting& s : file.settings) {
          if (file.mod == kEnemy && s.name == "enemy_color") return s.value;
        }
      }
      return std::string();
    }();
    for (const std::string& named : EightDigitRuns(warning->text)) {
      std::string written = c.written;
      for (char& ch : written) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (named == read || named == digits || written.find(named) != std::string::npos) continue;
      EXPECT_NE(std::string(c.words).find(named), std::string::npos) << named;
    }
  }
}

// The names, each with the colour every player knows by it: a swapped pair (olive and teal)
// is seen both ways, by the name read and by the name shown.
TEST(ColourWords, EveryNameOfTheTableIsItsOwnColour) {
  const struct {
    const char* name;
    std::uint32_t rgb;
  } names[] = {
      {"black", 0x000000},      {"white", 0xFFFFFF},      {"grey", 0x808080},
      {"light grey", 0xC0C0C0}, {"red", 0xFF0000},        {"dark red", 0x800000},
      {"orange", 0xFFA500},     {"yellow", 0xFFFF00},     {"olive", 0x808000},
      {"green", 0x00FF00},      {"dark green", 0x008000}, {"cyan", 0x00FFFF},
      {"teal", 0x008080},       {"blue", 0x0000FF},       {"navy", 0x000080},
      {"magenta", 0xFF00FF},    {"purple", 0x800080},     {"pink", 0xFFC0CB},
      {"brown", 0xA52A2A},
  };
  for (const auto& named : names) {
    SCOPED_TRACE(named.name);
    EXPECT_EQ(check::ColourWords(0xFF000000 | named.rgb), std::string("opaque ") + named.name);
    std::uint32_t rgb = 0, web = 0;
    ASSERT_TRUE(check::ColourOfName(named.name, &rgb, &web));
    EXPECT_EQ(rgb, named.rgb);
  }
  const struct {
    std::uint32_t argb;
    const char* words;
  } alphas[] = {
      {0x00FF0000, "invisible red"},        {0x3FFF0000, "nearly see-through red"},
      {0x40FF0000, "half see-through red"}, {0xBFFF0000, "half see-through red"},
      {0xC0FF0000, "nearly opaque red"},    {0xFEFF0000, "nearly opaque red"},
  };
  for (const auto& alpha : alphas) EXPECT_EQ(check::ColourWords(alpha.argb), alpha.words);
}

}  // namespace
