#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock_format.h"

namespace {

struct SafeCase {
  std::string format;
  std::string safe;
};

class MakeFormatSafe : public ::testing::TestWithParam<SafeCase> {};

INSTANTIATE_TEST_SUITE_P(Formats, MakeFormatSafe,
                         ::testing::Values(SafeCase{"%H:%M:%S %d.%m.%y", "%H:%M:%S %d.%m.%y"},
                                           SafeCase{"", ""}, SafeCase{"100%%", "100%%"},
                                           SafeCase{"%", "%%"}, SafeCase{"%H %", "%H %%"},
                                           SafeCase{"%Q", "%%Q"}, SafeCase{"%Ec %Oy", "%%Ec %%Oy"},
                                           SafeCase{"%5H", "%%5H"}, SafeCase{"%#x", "%%#x"},
                                           SafeCase{"%e %T %F %z %s", "%%e %%T %%F %%z %%s"},
                                           SafeCase{std::string("%H\0%Q", 5), "%H"}));

TEST_P(MakeFormatSafe, KeepsDefinedConversionsAndEscapesTheRest) {
  std::string format = GetParam().format;
  clock_mod::MakeFormatSafe(format);
  EXPECT_EQ(format, GetParam().safe);
}

TEST(RenderClockText, TextThatDoesNotFitIsEmpty) {
  std::tm time = {};
  time.tm_hour = 14;
  char text[128];
  clock_mod::RenderClockText(text, sizeof text, std::string(127, 'x').c_str(), time);
  EXPECT_EQ(std::string(text), std::string(127, 'x'));
  clock_mod::RenderClockText(text, sizeof text, (std::string(126, 'x') + "%H").c_str(), time);
  EXPECT_STREQ(text, "");
}

}  // namespace

namespace {

struct ShownCase {
  std::string format;
  std::vector<std::string> shown;
};

class ConversionsShownAsWritten : public ::testing::TestWithParam<ShownCase> {};

INSTANTIATE_TEST_SUITE_P(
    Formats, ConversionsShownAsWritten,
    ::testing::Values(ShownCase{"%H:%M:%S %d.%m.%y", {}}, ShownCase{"", {}}, ShownCase{"100%%", {}},
                      ShownCase{"%%Q", {}}, ShownCase{"%H %", {"%"}},
                      ShownCase{"%Q and %e", {"%Q", "%e"}}, ShownCase{"%Ec%5H", {"%E", "%5"}},
                      ShownCase{"%%%Q", {"%Q"}}, ShownCase{std::string("%H\0%Q", 5), {}}));

TEST_P(ConversionsShownAsWritten, NamesEachConversionTheClockDoesNotFormat) {
  EXPECT_EQ(clock_mod::ConversionsShownAsWritten(GetParam().format), GetParam().shown);
}

}  // namespace
