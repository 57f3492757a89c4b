/*
 * Checks how the clock turns a settings line into text, calling the format functions directly with
 * no mod loaded. MakeFormatSafe doubles the percent sign of each conversion the clock does not
 * format, AdaptFormatToRuntime then fits the line to the C runtime in use, and RenderClockText
 * writes the result into a fixed buffer. The helper Shown runs the three in that order on a copy
 * of the line. ConversionsShownAsWritten is tested apart, since it reads the line as the user
 * wrote it and lists what will appear literally.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include <modtest/modtest.h>

#include "clock_format.h"

namespace {

struct SafeCase {
  std::string format;
  std::string safe;
};

class MakeFormatSafe : public ::testing::TestWithParam<SafeCase> {};

// A doubled percent sign prints as one, so "%Q" becomes "%%Q" and shows as "%Q". The two cases
// with an explicit length carry an embedded NUL, which a plain literal would lose: the result ends
// where the NUL stood.
INSTANTIATE_TEST_SUITE_P(
    Formats, MakeFormatSafe,
    ::testing::Values(SafeCase{"%H:%M:%S %d.%m.%y", "%H:%M:%S %d.%m.%y"}, SafeCase{"", ""},
                      SafeCase{"100%%", "100%%"}, SafeCase{"%", "%%"}, SafeCase{"%H %", "%H %%"},
                      SafeCase{"%Q", "%%Q"}, SafeCase{"%Ec %Oy", "%%Ec %%Oy"},
                      SafeCase{"%5H", "%%5H"}, SafeCase{"%e %T %F %z %s", "%%e %%T %%F %z %%s"},
                      // msvcrt's "#" flag on each of its conversions, and where it takes none
                      SafeCase{"%#a%#A%#b%#B%#c%#d%#H%#I%#j%#m%#M%#p%#S%#U%#w%#W%#x%#X%#y%#Y%#z"
                               "%#Z%#%",
                               "%#a%#A%#b%#B%#c%#d%#H%#I%#j%#m%#M%#p%#S%#U%#w%#W%#x%#X%#y%#Y%#z"
                               "%#Z%#%"},
                      SafeCase{"%#e %#T %#Q %##d %#Ec %#5d", "%%#e %%#T %%#Q %%##d %%#Ec %%#5d"},
                      SafeCase{"%#", "%%#"}, SafeCase{"%H%#", "%H%%#"},
                      SafeCase{std::string("%H\0%Q", 5), "%H"},
                      SafeCase{std::string("%#\0d", 4), "%%#"}));

TEST_P(MakeFormatSafe, KeepsDefinedConversionsAndEscapesTheRest) {
  std::string format = GetParam().format;
  clock_mod::MakeFormatSafe(format);
  EXPECT_EQ(format, GetParam().safe);
  // The second pass must take "%%" as one finished pair. Otherwise "%%Q" would gain more percent
  // signs each time the function ran.
  clock_mod::MakeFormatSafe(format);
  EXPECT_EQ(format, GetParam().safe) << "a safe format is safe already";
}

// What the settings step does with a format line, then one refresh.
std::string Shown(const std::string& line, const std::tm& time) {
  std::string format = line;
  clock_mod::MakeFormatSafe(format);
  clock_mod::AdaptFormatToRuntime(format);
  // Room for 127 characters and the terminator; the limits in TextThatDoesNotFitIsEmpty follow
  // from this size.
  char text[128];
  clock_mod::RenderClockText(text, sizeof text, format.c_str(), time);
  return text;
}

// Tuesday, 3 February 2026, 04:05:06: the 34th day, week 5 by either week rule.
std::tm February3(int hour = 4) {
  // The fields are filled by hand, so the weekday and day of the year must agree with the date.
  // Years count from 1900, while months and days of the year count from 0: 126 is 2026, 1 is
  // February and 33 prints as "034".
  std::tm time = {};
  time.tm_year = 126;
  time.tm_mon = 1;
  time.tm_mday = 3;
  time.tm_hour = hour;
  time.tm_min = 5;
  time.tm_sec = 6;
  time.tm_wday = 2;
  time.tm_yday = 33;
  return time;
}

// The texts are msvcrt.dll's, as Wine's msvcrt.dll writes them; the Linux build must write
// the same, so that it stands in for the product.
TEST(RenderClockText, ConversionsAreFormattedAsTheProductsRuntimeDoes) {
  struct Case {
    const char* format;
    int hour;
    const char* text;
  };
  // With "#" the numeric conversions lose their leading zeros, while "%#c" and "%#x" switch to the
  // long date. Hours 0 and 13 cover both ends of the twelve-hour clock: "%I" gives 12 and 01.
  const Case cases[] = {
      {"%H:%M:%S %d.%m.%y", 4, "04:05:06 03.02.26"},
      {"%#d.%#m.%#y %#H:%#M:%#S", 4, "3.2.26 4:5:6"},
      {"%#j %#U %#W", 4, "34 5 5"},
      {"%I %#I %#H", 0, "12 12 0"},
      {"%I %#I %p %#p", 13, "01 1 PM PM"},
      {"%#a %#A %#b %#B %#w %#X %#Y %#%", 4, "Tue Tuesday Feb February 2 04:05:06 2026 %"},
      {"%c", 4, "02/03/26 04:05:06"},
      {"%#c", 4, "Tuesday, February 03, 2026 04:05:06"},
      {"%x|%#x", 4, "02/03/26|Tuesday, February 03, 2026"},
      {"%X %j %U %W %w", 4, "04:05:06 034 05 05 2"},
      // Conversions of other runtimes only, and "#" where msvcrt takes none, stay as written.
      {"%e %T %F %D %R %s %#e %##d %#Q %#5d %Ec %", 4, "%e %T %F %D %R %s %#e %##d %#Q %#5d %Ec %"},
      {"%#", 4, "%#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Shown(c.format, February3(c.hour)), c.text);
  }
}

TEST(RenderClockText, ZoneConversionWritesTheZonesName) {
  modtest::FixTimeZone();
  const std::time_t noon = 43200;
  // Taken from localtime because on Linux the structure also carries the zone, which February3
  // leaves zeroed.
  std::tm local = *std::localtime(&noon);
  const std::string name = Shown("%Z", local);
  // Without this, an empty name would let the comparison below pass with nothing written on either
  // side.
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(Shown("%z", local), name);  // not the offset "+0200"
  EXPECT_EQ(Shown("%#z|%#Z", local), name + "|" + name);
}

// Tests both sides of the limit: 127 characters fit, while 126 plus two digits make 128 and do
// not. With the long date, 92 + 35 = 127 fits and 93 + 35 = 128 does not.
TEST(RenderClockText, TextThatDoesNotFitIsEmpty) {
  const std::tm time = February3();
  EXPECT_EQ(Shown(std::string(127, 'x'), time), std::string(127, 'x'));
  EXPECT_EQ(Shown(std::string(126, 'x') + "%H", time), "");
  // The long form counts with its full length: 35 characters.
  EXPECT_EQ(Shown(std::string(92, 'x') + "%#c", time),
            std::string(92, 'x') + "Tuesday, February 03, 2026 04:05:06");
  EXPECT_EQ(Shown(std::string(93, 'x') + "%#c", time), "");
}

}  // namespace

namespace {

struct ShownCase {
  std::string format;
  std::vector<std::string> shown;
};

class ConversionsShownAsWritten : public ::testing::TestWithParam<ShownCase> {};

// A reported piece ends at the first character that rules the conversion out, so "%5H" gives "%5"
// and "%##d" gives "%##". "%%Q" gives nothing, so the function has to see the line before
// MakeFormatSafe has escaped it.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConversionsShownAsWritten,
    ::testing::Values(ShownCase{"%H:%M:%S %d.%m.%y", {}}, ShownCase{"", {}}, ShownCase{"100%%", {}},
                      ShownCase{"%%Q", {}}, ShownCase{"%H %", {"%"}},
                      ShownCase{"%Q and %e", {"%Q", "%e"}}, ShownCase{"%Ec%5H", {"%E", "%5"}},
                      ShownCase{"%%%Q", {"%Q"}}, ShownCase{std::string("%H\0%Q", 5), {}},
                      ShownCase{"%#%%e %#d", {"%e"}}, ShownCase{"%#q %#d", {"%#q"}},
                      ShownCase{"%##d", {"%##"}}, ShownCase{"%H%#", {"%#"}}));

TEST_P(ConversionsShownAsWritten, NamesEachConversionTheClockDoesNotFormat) {
  EXPECT_EQ(clock_mod::ConversionsShownAsWritten(GetParam().format), GetParam().shown);
}

}  // namespace
