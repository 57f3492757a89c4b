/*
 * Turns settings text into switches, unsigned 32-bit numbers and lists of pieces. The three
 * functions keep no state between calls. Bad input is reported in the result: an unknown word is
 * false, and an unreadable number carries its reason.
 */
#include "modframe/key_value_file.h"

#include "modframe/text.h"

namespace modframe {

bool ParseBool(std::string text) {
  // Works on the by-value copy; words containing capitals in kSwitchOnWords could never match.
  LowerAsciiLetters(text);
  for (const char* word : kSwitchOnWords) {
    if (text == word) return true;
  }
  return false;
}

NumberRead ReadNumber(const std::string& text, int base) {
  NumberRead read;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && IsCWhitespace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "0x" with no hex digit after it ends up as 0 either way: no digit, or an "x" left over.
  if (base == 16 && i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }
  const std::size_t first_digit = i;
  std::uint64_t value = 0;
  for (; i < size; ++i) {
    const int digit = DigitValue(text[i]);
    if (digit < 0 || digit >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checking after each digit keeps the 64-bit product from wrapping, and makes too large win
    // over trailing text: "4294967296x" is kTooLarge.
    if (value > UINT32_MAX) {  // the range error
      read.how = ValueReading::kTooLarge;
      return read;
    }
  }
  if (i == first_digit) {
    read.how = ValueReading::kNoDigit;
    return read;
  }
  // Trailing whitespace counts too: "12 " stops at 2.
  if (i != size) {
    read.how = ValueReading::kStopped;
    read.stopped_at = i;
    return read;
  }
  const auto magnitude = static_cast<std::uint32_t>(value);
  // Negation wraps as in strtoul: "-1" gives 4294967295.
  read.value = negative ? 0u - magnitude : magnitude;
  return read;
}

void SplitList(const std::string& value, std::vector<std::string>& list) {
  list.clear();  // keeps the reserved room
  std::size_t begin = 0;
  // "a,,b," gives "a", "" and "b": inner empty pieces stay, a final separator adds none.
  while (begin < value.size()) {
    const std::size_t comma = value.find(kListSeparator, begin);
    if (comma == std::string::npos) {
      list.emplace_back(value, begin);
      break;
    }
    list.emplace_back(value, begin, comma - begin);
    begin = comma + 1;
  }
}

}  // namespace modframe
