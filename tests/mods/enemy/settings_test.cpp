// The settings reader on real files: every line shape the file may hold, and the two value
// parsers on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "enemy_settings.h"

namespace {

using enemy::EnemySettings;

// A relative name, so the file lands in the working directory. The tests that write a file share
// it and each write replaces the one before, so two runs in the same directory at once would
// disturb each other.
constexpr char kPath[] = "enemy_settings_test.cfg";

// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves only this helper:
// the test is marked as failed, but its caller still goes on to read.
void WriteFile(const std::string& content) {
  // Binary mode keeps "\r", "\n" and 0x1A exactly as the test spells them; text mode on Windows
  // would turn each "\n" into "\r\n". Opening with "w" also drops the old content.
  std::FILE* file = std::fopen(kPath, "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), file), content.size());
  std::fclose(file);
}

// Reads `content` as the settings file over the defaults.
EnemySettings ReadFrom(const std::string& content) {
  WriteFile(content);
  return enemy::ReadEnemySettings(kPath, EnemySettings{});
}

// Compares field by field without stopping, so one run shows every difference. A field added to
// EnemySettings needs a line here, or a wrong value in it goes unnoticed.
void ExpectSettings(const EnemySettings& actual, const EnemySettings& expected) {
  EXPECT_EQ(actual.main_cha, expected.main_cha);
  EXPECT_EQ(actual.colored_name, expected.colored_name);
  EXPECT_EQ(actual.colored_circle, expected.colored_circle);
  EXPECT_EQ(actual.warning_show, expected.warning_show);
  EXPECT_EQ(actual.warning_x, expected.warning_x);
  EXPECT_EQ(actual.warning_y, expected.warning_y);
  EXPECT_EQ(actual.enemy_color, expected.enemy_color);
  EXPECT_EQ(actual.friend_color, expected.friend_color);
  EXPECT_EQ(actual.maps, expected.maps);
}

class EnemySettingsTest : public ::testing::Test {
 protected:
  // Runs after a failed test too. The result is ignored, since a test that wrote no file has
  // nothing to remove.
  void TearDown() override { std::remove(kPath); }
};

TEST_F(EnemySettingsTest, DefaultsAreTheBuiltInValues) {
  const EnemySettings defaults;
  EXPECT_TRUE(defaults.main_cha);
  EXPECT_TRUE(defaults.colored_name);
  EXPECT_TRUE(defaults.colored_circle);
  EXPECT_TRUE(defaults.warning_show);
  EXPECT_EQ(defaults.warning_x, 32u);
  EXPECT_EQ(defaults.warning_y, 32u);
  EXPECT_EQ(defaults.enemy_color, 0xFFFF0000u);
  EXPECT_EQ(defaults.friend_color, 0xFF00FF00u);
  EXPECT_TRUE(defaults.maps.empty());
  // Capacity, not size: the empty list has room for 16 names before it must reallocate. It is
  // checked on the object itself because a copied vector need not keep its capacity.
  EXPECT_GE(defaults.maps.capacity(), 16u);
}

TEST_F(EnemySettingsTest, AbsentFileLeavesEveryValue) {
  EnemySettings start;
  // Values other than the defaults, so a reader that returned fresh defaults for an absent file
  // would fail here.
  start.warning_x = 7;
  start.maps = {"Arena"};
  // A run that was cut short may have left the file behind.
  std::remove(kPath);
  EnemySettings expected;
  expected.warning_x = 7;
  expected.maps = {"Arena"};
  ExpectSettings(enemy::ReadEnemySettings(kPath, start), expected);
}

struct LineCase {
  // Holds no final line end; the loop adds it. One case spans two lines: the byte 0x1A after "12"
  // ends the reading, so warning_y keeps 32. Its literal is split because a hex escape would
  // otherwise take in the digits "34" as well.
  const char* line;
  std::function<void(EnemySettings&)> effect;  // applied to the defaults
};

TEST_F(EnemySettingsTest, SingleLines) {
  const auto unchanged = [](EnemySettings&) {};
  // Whitespace goes before the comment is looked for: "5/ /6" becomes "5//6" and gives 5, while
  // "5/6" holds no comment, is no number and gives 0. An unreadable number thus sets 0, but an
  // empty value leaves the setting as it was. Keys match by exact case, values of switches do not.
  const LineCase cases[] = {
      {"colored_name  =  FALSE   // off", [](EnemySettings& s) { s.colored_name = false; }},
      {"colored_name=YES", [](EnemySettings& s) { s.colored_name = true; }},
      {"colored_name=1", [](EnemySettings& s) { s.colored_name = true; }},
      {"colored_name=0", [](EnemySettings& s) { s.colored_name = false; }},
      {"colored_name=on", [](EnemySettings& s) { s.colored_name = false; }},
      {"colored_name=TrUe", [](EnemySettings& s) { s.colored_name = true; }},
      {"c o l o r e d _ n a m e\t=\v0\f", [](EnemySettings& s) { s.colored_name = false; }},
      {"main_cha=0", [](EnemySettings& s) { s.main_cha = false; }},
      {"colored_circle=no", [](EnemySettings& s) { s.colored_circle = false; }},
      {"warning_show=false", [](EnemySettings& s) { s.warning_show = false; }},
      {"//maps=a,b", unchanged},
      {"   // maps = a, with spaces in front", unchanged},
      {"warning_x=12px", [](EnemySettings& s) { s.warning_x = 0; }},
      {"warning_x=", unchanged},
      {"warning_x=+12", [](EnemySettings& s) { s.warning_x = 12; }},
      {"warning_x=-1", [](EnemySettings& s) { s.warning_x = 0xFFFFFFFF; }},
      {"warning_x=5//five", [](EnemySettings& s) { s.warning_x = 5; }},
      {"warning_x=5/6", [](EnemySettings& s) { s.warning_x = 0; }},
      {"warning_x=5/ /6", [](EnemySettings& s) { s.warning_x = 5; }},
      {"warning_x=4294967296", [](EnemySettings& s) { s.warning_x = 0; }},
      {"warning_y=0x10", [](EnemySettings& s) { s.warning_y = 0; }},
      {"warning_y=640", [](EnemySettings& s) { s.warning_y = 640; }},
      {"enemy_color=ff0000", [](EnemySettings& s) { s.enemy_color = 0x00FF0000; }},
      {"enemy_color=0XFF0000", [](EnemySettings& s) { s.enemy_color = 0x00FF0000; }},
      {"enemy_color=1ffff0000", [](EnemySettings& s) { s.enemy_color = 0; }},
      {"friend_color=FF00FFFF", [](EnemySettings& s) { s.friend_color = 0xFF00FFFF; }},
      {"friend_color=#FF00FFFF", [](EnemySettings& s) { s.friend_color = 0; }},
      {"warning_x=12\x1A"
       "34\nwarning_y=5",
       [](EnemySettings& s) { s.warning_x = 12; }},
      {"maps = Map One, Map Two",
       [](EnemySettings& s) {
         // Spaces inside a name are removed too, not just those around the comma.
         s.maps = {"MapOne", "MapTwo"};
       }},
      {"maps=a,,b",
       [](EnemySettings& s) {
         s.maps = {"a", "", "b"};
       }},
      {"maps=,a",
       [](EnemySettings& s) {
         s.maps = {"", "a"};
       }},
      {"maps=a,b,",
       [](EnemySettings& s) {
         // A final comma closes the last name and does not open an empty one, which is why
         // "maps=," gives one empty name and not two.
         s.maps = {"a", "b"};
       }},
      {"maps=,", [](EnemySettings& s) { s.maps = {""}; }},
      {"maps=a//b", [](EnemySettings& s) { s.maps = {"a"}; }},
      {"maps=//a", unchanged},
      {"maps=Zone\xE9", [](EnemySettings& s) { s.maps = {"Zone\xE9"}; }},
      {"main_cha=a=b", [](EnemySettings& s) { s.main_cha = false; }},
      {"Main_Cha=true", unchanged},
      {"main_cha", unchanged},
      {"=true", unchanged},
      {"unknown_key=1", unchanged},
      {"warning_x=7\r", [](EnemySettings& s) { s.warning_x = 7; }},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Fresh defaults for each case, so no effect carries over to the next.
    EnemySettings expected;
    c.effect(expected);
    ExpectSettings(ReadFrom(std::string(c.line) + "\n"), expected);
  }
}

TEST_F(EnemySettingsTest, ReadsEveryLineOfAFileWithMixedLineEnds) {
  // The last line has no line end. Its text was swallowed by the warning_y value, so warning_x
  // keeps its default of 32.
  const EnemySettings s =
      ReadFrom("main_cha=0\r\n\r\n// a comment\ncolored_circle=no\r\nwarning_y=9\rwarning_x=3");
  EnemySettings expected;
  expected.main_cha = false;
  expected.colored_circle = false;
  // The lone carriage return ends no line: it vanishes with the whitespace, and the value
  // "9warning_x=3" does not read as a number.
  expected.warning_y = 0;
  ExpectSettings(s, expected);
  // Here a last line without a line end stands on its own and must still be read.
  ExpectSettings(ReadFrom("warning_x=3\nwarning_y=4"), [] {
    EnemySettings e;
    e.warning_x = 3;
    e.warning_y = 4;
    return e;
  }());
}

TEST_F(EnemySettingsTest, ByteOrderMarkHidesTheFirstKey) {
  // The three mark bytes become part of the first key, which then matches no known name, so maps
  // stays empty. The second line is not affected.
  const EnemySettings s = ReadFrom("\xEF\xBB\xBFmaps=Arena\nwarning_x=5\n");
  EnemySettings expected;
  expected.warning_x = 5;
  ExpectSettings(s, expected);
}

TEST_F(EnemySettingsTest, LaterLinesWinAndASecondMapsLineReplacesTheList) {
  const EnemySettings s =
      ReadFrom("maps=a,b,c\nwarning_x=1\nmaps=d\nwarning_x=2\nmaps=\nenemy_color=ff\n");
  EnemySettings expected;
  expected.maps = {"d"};  // the empty maps line is skipped and leaves the list alone
  expected.warning_x = 2;
  // Shows that reading goes on after the skipped maps line, and that short hex text fills the low
  // bytes and leaves the upper ones zero.
  expected.enemy_color = 0xFF;
  ExpectSettings(s, expected);
}

TEST_F(EnemySettingsTest, ReadDoesNotResetValuesTheFileDoesNotName) {
  WriteFile("maps=Arena\nenemy_color=FF112233\n");
  EnemySettings first = enemy::ReadEnemySettings(kPath, EnemySettings{});
  // Replaces the whole file, so maps and enemy_color can now come only from the settings passed
  // in.
  WriteFile("friend_color=FF445566\n");
  EnemySettings expected;
  expected.maps = {"Arena"};
  expected.enemy_color = 0xFF112233;
  expected.friend_color = 0xFF445566;
  ExpectSettings(enemy::ReadEnemySettings(kPath, std::move(first)), expected);
}

TEST_F(EnemySettingsTest, ManyMapsAreAllKept) {
  std::string line = "maps=";
  std::vector<std::string> names;
  // 40 names exceed the 16 the list has room for at first, so it has to grow while reading.
  for (int i = 0; i < 40; ++i) {
    names.push_back("m" + std::to_string(i));
    line += names.back() + ",";
  }
  EXPECT_EQ(ReadFrom(line).maps, names);
}

TEST(EnemyParseBool, Table) {
  // The whole text must match, with no trimming. 0xD4 is "T" (0x54) with the top bit set, so
  // ignoring case must not drop that bit.
  const struct {
    const char* text;
    bool value;
  } cases[] = {
      {"1", true},      {"true", true}, {"TRUE", true},   {"yes", true},
      {"YeS", true},    {"0", false},   {"false", false}, {"no", false},
      {"on", false},    {"", false},    {"11", false},    {"true!", false},
      {" true", false}, {"y", false},   {"t", false},     {"\xD4RUE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(enemy::ParseBool(c.text), c.value) << c.text;
  // The explicit length keeps the NUL byte in the string; built from the literal alone it would be
  // "1", which is true.
  EXPECT_FALSE(enemy::ParseBool(std::string("1\0", 2)));
}

TEST(EnemyParseUnsigned, Table) {
  // The digits must fit 32 bits before the sign is applied, and a minus then wraps: "-4294967295"
  // gives 4294967296 - 4294967295 = 1, while "-4294967296" is too large and gives 0. Leading zeros
  // do not count towards the limit. Blanks may lead but not follow, and one "0x" may come after
  // the sign in base 16 only.
  const struct {
    const char* text;
    int base;
    std::uint32_t value;
  } cases[] = {
      {"0", 10, 0},
      {"12", 10, 12},
      {"+12", 10, 12},
      {"-1", 10, 0xFFFFFFFF},
      {"-0", 10, 0},
      {"4294967295", 10, 0xFFFFFFFF},
      {"4294967296", 10, 0},
      {"-4294967295", 10, 1},
      {"-4294967296", 10, 0},
      {"000000000000000000000012", 10, 12},
      {"99999999999999999999", 10, 0},
      {" \t12", 10, 12},
      {"12 ", 10, 0},
      {"12px", 10, 0},
      {"1e3", 10, 0},
      {"0x10", 10, 0},
      {"a", 10, 0},
      {"", 10, 0},
      {"+", 10, 0},
      {"-", 10, 0},
      {"--1", 10, 0},
      {"+-1", 10, 0},
      {"ff0000", 16, 0x00FF0000},
      {"FFff00AA", 16, 0xFFFF00AA},
      {"0xFF0000", 16, 0x00FF0000},
      {"0XFF0000", 16, 0x00FF0000},
      {"-0x1", 16, 0xFFFFFFFF},
      {"+0x1", 16, 1},
      {"ffffffff", 16, 0xFFFFFFFF},
      {"1ffff0000", 16, 0},
      {"00000000ffffffff", 16, 0xFFFFFFFF},
      {"0x", 16, 0},
      {"0xg", 16, 0},
      {"0x0x1", 16, 0},
      {"g", 16, 0},
      {"ff ", 16, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(enemy::ParseUnsigned(c.text, c.base), c.value) << c.text << " base " << c.base;
  }
  // The NUL is a third character and no digit, so the text is refused; a parser that stopped at
  // the NUL would return 12.
  EXPECT_EQ(enemy::ParseUnsigned(std::string("12\0", 3), 10), 0u);
}

}  // namespace
