// mod_clock's server-time reader reads every text exactly as the C library's sscanf reads it
// with the pattern the mod used before, "[%d-%d %d:%d:%d:%d]": the same count of numbers and the
// same values, on each target's own C library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "server_time.h"

namespace {

constexpr int kUnread = -12345;  // what a field not read keeps

struct Numbers {
  int count;
  int values[clock_mod::kServerTimeNumbers];
};

Numbers ByScanf(const std::string& text) {
  Numbers n{0, {kUnread, kUnread, kUnread, kUnread, kUnread, kUnread}};
  int* v = n.values;
  const int result =
      std::sscanf(text.c_str(), "[%d-%d %d:%d:%d:%d]", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  n.count = result < 0 ? 0 : result;  // EOF: the text ended before the first number
  return n;
}

Numbers ByReader(const std::string& text) {
  clock_mod::ServerTimeText read;
  read.month = read.day = read.hour = read.minute = read.second = read.last = kUnread;
  const int count = clock_mod::ReadServerTimeText(text.c_str(), read);
  return {count, {read.month, read.day, read.hour, read.minute, read.second, read.last}};
}

::testing::AssertionResult ReadsAsScanf(const std::string& text) {
  const Numbers scanf = ByScanf(text);
  const Numbers ours = ByReader(text);
  bool same = scanf.count == ours.count;
  for (int i = 0; i < clock_mod::kServerTimeNumbers; ++i) same &= scanf.values[i] == ours.values[i];
  if (same) return ::testing::AssertionSuccess();
  auto show = [](const Numbers& n) {
    std::string s = std::to_string(n.count) + ":";
    for (int v : n.values) s += " " + std::to_string(v);
    return s;
  };
  std::string escaped;
  for (unsigned char c : text) {
    char byte[8];
    std::snprintf(byte, sizeof byte, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
    escaped += byte;
  }
  return ::testing::AssertionFailure()
         << "\"" << escaped << "\": sscanf " << show(scanf) << ", reader " << show(ours);
}

TEST(ServerTimeText, TrickyTextsReadAsScanf) {
  const char* const texts[] = {
      "[02-23 14:05:33:123]", "[12-31 23:59:58:0]", "[07-14 10:20:30:00]", "", "[", "]", "garbage",
      "02-23 14:05:33", " [02-23 14:05:33:1]", "[02-23 14:05]", "[02-23 14:05:", "[02-23 14:05:33",
      "[02-23 14:05:33:", "[02-23 14:05:33:x]", "[x2-23 14:05:33:0]", "[02-23 14-05-33-0]",
      "[02 -23 14:05:33:0]", "[02- 23 14:05:33:0]", "[02-2314:05:33:0]",
      "[02-23\t\n\v\f\r14:05:33:0]", "[02-23 14 :05:33:0]", "[02-23 14: 05: 33: 0]",
      "[ 02-23 14:05:33:0]", "[+02-+23 +14:+05:+33:+0]", "[-02--23 -14:-05:-33:-0]",
      "[- 2-23 14:05:33:0]", "[+-2-23 14:05:33:0]", "[--2-23 14:05:33:0]", "[2-23 14:05:-:0]",
      "[2-23 14:05:+]", "[0x2-23 14:05:33:0]", "[002-0023 00014:05:33:0000]", "[2-23 14:05:33:0:7]",
      "[2-23 14:05:33:0", "[2-23 14:05:33:0]trailing", "[2.5-23 14:05:33:0]", "[2-23 14:05:33.9:0]",
      "[2-23 14:05:33:1e5]",
      // the ends of int and beyond, where the C libraries hold the value at INT_MIN or INT_MAX
      "[-2147483648-1 0:0:0:0]", "[2147483647-2147483647 2147483647:2147483647:2147483647:0]",
      "[-2147483647--2147483648 -2147483648:-2147483648:-2147483648:0]",
      "[2147483648-4294967295 4294967296:4294967297:99999999999:9]",
      "[-2147483649--4294967296 -4294967297:-99999999999:-9223372036854775808:0]",
      "[9223372036854775807-9223372036854775808 18446744073709551615:18446744073709551616:0:0]",
      "[99999999999999999999999999999999-1 0:0:0:-99999999999999999999999999999999]",
      "[00000000000000000000000000000002147483647-1 0:0:0:0]",
      "[-00000000000000000000000000000002147483648-1 0:0:0:0]", "[0-0 0:0:0:0]",
      "[13-32 25:61:61:0]"};
  for (const char* text : texts) EXPECT_TRUE(ReadsAsScanf(text));
}

// Every byte in every place of a good text and of its broken forms: whitespace, signs, bytes
// above 0x7F (never whitespace in the C locale), the NUL that ends the text early.
TEST(ServerTimeText, EveryByteInEveryPlaceReadsAsScanf) {
  const std::string bases[] = {"[02-23 14:05:33:123]", "[-2147483648-1 0:0:0:0]", "[1-2 3:4:5"};
  for (const std::string& base : bases) {
    for (std::size_t at = 0; at <= base.size(); ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string inserted = base.substr(0, at) + c + base.substr(at);
        ASSERT_TRUE(ReadsAsScanf(inserted));
        if (at < base.size()) {
          std::string replaced = base;
          replaced[at] = c;
          ASSERT_TRUE(ReadsAsScanf(replaced));
        }
      }
    }
  }
}

// Texts put together at random from the pieces the pattern cares about.
TEST(ServerTimeText, GeneratedTextsReadAsScanf) {
  const char* const pieces[] = {"[",  "]",          "-",          "+",           ":",    " ",
                                "\t", "\n",         "\v",         "\r",          "0",    "7",
                                "12", "2147483647", "2147483648", "99999999999", "\xA0", "\x85",
                                "x",  "[02-23 ",    "14:05:33:",  "0x",          "."};
  const std::size_t piece_count = sizeof pieces / sizeof pieces[0];
  std::minstd_rand next(33);  // the same texts on every run and target
  for (int i = 0; i < 100000; ++i) {
    std::string text = next() % 4 == 0 ? "" : "[";
    const std::uint32_t length = next() % 20;
    for (std::uint32_t j = 0; j < length; ++j) text += pieces[next() % piece_count];
    ASSERT_TRUE(ReadsAsScanf(text));
  }
}

}  // namespace
