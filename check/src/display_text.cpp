/*
 * Turns UTF-8 text into plain ASCII for output that cannot rely on more. AsciiEscaped walks the
 * text and copies printable ASCII and line ends. DecodeUtf8 measures and decodes what starts at a
 * high byte, and its length moves the walk on.
 */
#include <cstdio>

#include "display_text.h"

namespace check {

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there are not
// UTF-8 (overlong forms and surrogates included).
std::size_t DecodeUtf8(const std::string& text, std::size_t at, unsigned long* code_point) {
  // A plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
  // numbers.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // least is the smallest code point that needs the chosen length. The bytes E0 80 80 decode to 0,
  // below 0x800, and are refused as overlong.
  unsigned long value = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: C3 A9 starts with 3 and becomes 0xE9.
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code_point = value;
  return length;
}

}  // namespace

std::string AsciiEscaped(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {
      out += utf8[i++];
      continue;
    }
    char escape[16];
    unsigned long code_point = 0;
    const std::size_t length = byte >= 0x80 ? DecodeUtf8(utf8, i, &code_point) : 0;
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      // Stepping over a single byte lets a valid sequence right after a bad byte still be decoded.
      ++i;
    } else {
      std::snprintf(escape, sizeof escape, code_point > 0xFFFF ? "\\U%06lX" : "\\u%04lX",
                    code_point);
      i += length;
    }
    out += escape;
  }
  return out;
}

}  // namespace check
