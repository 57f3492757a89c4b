#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "colour_text.h"

namespace {

struct ColourCase {
  std::string text;
  std::uint32_t value;
};

// The rule of C's strtoul in base 16, on 32 bits.
const ColourCase kColourCases[] = {
    {"", 0},
    {"0", 0},
    {"00", 0},
    {"00FF00", 0x0000FF00},
    {"0x00FF00", 0x0000FF00},
    {"0X00ff00", 0x0000FF00},
    {"ff80c0", 0x00FF80C0},
    {"FfAaBb01", 0xFFAABB01},
    {"FFFFFFFF", 0xFFFFFFFF},
    {"0000000000000000FFFFFFFF", 0xFFFFFFFF},  // leading zeros never overflow
    {"100000000", 0xFFFFFFFF},                 // above 32 bits: saturated
    {"FFFFFFFFFFFFFFFFFFFFFFFF", 0xFFFFFFFF},
    {"123456789ABC", 0xFFFFFFFF},
    {" \t\n\v\f\r7f", 0x7F},  // the C whitespace set
    {"\xA0"
     "7f",
     0},  // a high byte is no whitespace
    {"+1a", 0x1A},
    {"-1", 0xFFFFFFFF},  // negated modulo 2^32
    {"-0x10", 0xFFFFFFF0},
    {"-FFFFFFFF", 0x00000001},
    {"-100000000", 0xFFFFFFFF},  // saturated whatever the sign
    {"- 1", 0},                  // no whitespace after the sign
    {"+-1", 0},                  // one sign only
    {" +", 0},
    {"-", 0},
    {"0x", 0},  // a prefix without digits: the "0" alone is the number
    {"0xg1", 0},
    {"0x0x5", 0},  // stops at the second x
    {"x10", 0},
    {"12g34", 0x12},  // stops at the first other character
    {"00FF00 ", 0x0000FF00},
    {"0 ", 0},
    {"zz", 0},
    {"ABCDEF0", 0x0ABCDEF0},
};

class ReadColourTextTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ReadColourTextTable, ReadsAsBase16Strtoul) {
  EXPECT_EQ(title_mod::ReadColourText(GetParam().text.c_str()), GetParam().value)
      << "text \"" << GetParam().text << "\"";
}

#ifndef _WIN32
// The same table against glibc's strtoul, the reference for the standard reading. Windows'
// runtimes are not checked this way: they differ on negative numbers beyond 32 bits (Wine's
// msvcrt reads "-100000000" as 1), which is why the mod reads colours itself.
TEST_P(ReadColourTextTable, AgreesWithGlibcStrtoul) {
  static_assert(sizeof(unsigned long) == 4, "both targets have a 32-bit unsigned long");
  const unsigned long expected = std::strtoul(GetParam().text.c_str(), nullptr, 16);
  EXPECT_EQ(title_mod::ReadColourText(GetParam().text.c_str()), expected)
      << "text \"" << GetParam().text << "\"";
}
#endif

INSTANTIATE_TEST_SUITE_P(Texts, ReadColourTextTable, ::testing::ValuesIn(kColourCases));

}  // namespace
