/*
 * Parses the server-time text in one left-to-right pass over a table pairing each separator with
 * the field its number fills. ReadDecimal advances the caller's pointer, so matching resumes where
 * the last number ended. The first mismatch ends the pass, leaving later fields untouched.
 */
#include "server_time.h"

#include <cstdint>

#include "modframe/text.h"

namespace clock_mod {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

const char* SkipWhitespace(const char* p) {
  while (modframe::IsCWhitespace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// One "%d" at `p`; false when no digit follows the whitespace and the sign.
bool ReadDecimal(const char*& p, int& value) {
  p = SkipWhitespace(p);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!IsDigit(*p)) return false;
  const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint32_t magnitude = 0;
  for (; IsDigit(*p); ++p) {
    const std::uint32_t digit = static_cast<std::uint32_t>(*p - '0');
    // Tested before multiplying so the sum cannot wrap: for 2147483648, 214748364 exceeds (limit -
    // 8) / 10 = 214748363, and further digits stay at the limit.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  // Negating as unsigned lets magnitude 0x80000000 become INT_MIN without signed overflow.
  value = static_cast<int>(negative ? 0u - magnitude : magnitude);
  return true;
}

}  // namespace

int ReadServerTimeText(const char* text, ServerTimeText& read) {
  struct Field {
    char before;  // the pattern's character before the number; a blank takes any whitespace
    int ServerTimeText::*number;
  };
  static constexpr Field kFields[kServerTimeNumbers] = {
      {'[', &ServerTimeText::month},  {'-', &ServerTimeText::day},    {' ', &ServerTimeText::hour},
      {':', &ServerTimeText::minute}, {':', &ServerTimeText::second}, {':', &ServerTimeText::last},
  };
  const char* p = text;
  int count = 0;
  for (const Field& field : kFields) {
    if (field.before == ' ') {
      p = SkipWhitespace(p);
    } else if (*p == field.before) {
      ++p;
    } else {
      break;
    }
    // A separator whose number is missing adds nothing to the count.
    if (!ReadDecimal(p, read.*field.number)) break;
    ++count;
  }
  return count;
}

}  // namespace clock_mod
