#include "colour_text.h"

#include "modframe/text.h"

namespace title_mod {

namespace {

constexpr std::uint32_t kSaturated = 0xFFFFFFFF;

// The digit's value, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c) {
  const int digit = modframe::DigitValue(c);
  return digit < 16 ? digit : -1;
}

}  // namespace

std::uint32_t ReadColourText(const char* text) {
  const char* p = text;
  while (modframe::IsCWhitespace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // A "0x" counts as a prefix only when a digit follows; otherwise its "0" is the number.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;

  std::uint32_t value = 0;
  bool overflow = false;
  for (int digit = HexDigit(*p); digit >= 0; digit = HexDigit(*++p)) {
    if (value > (kSaturated >> 4)) overflow = true;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  if (overflow) return kSaturated;
  return negative ? 0u - value : value;
}

}  // namespace title_mod
