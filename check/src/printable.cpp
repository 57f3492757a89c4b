/*
 * Converts raw bytes to displayable text in several ways that differ in how they treat bytes from
 * 0x80 up. Printable escapes them, GameText maps them through the code page, and EditorText keeps
 * valid UTF-8 and escapes the rest. ValidUtf8 combines two of these: it keeps valid sequences and
 * hands stray bytes to GameText. The functions that look for UTF-8 share Utf8SequenceAt, whose
 * result of 0 means that the byte must be handled alone.
 */
#include "printable.h"

#include <cstdint>
#include <cstdio>

namespace check {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where the code page has none.
// Bytes 0xA0 to 0xFF are the Unicode characters of the same number.
constexpr std::uint16_t kHighControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendEscape(unsigned char byte, std::string& text) {
  // An escape is four characters and a terminating zero, so it fits.
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  text += escape;
}

// Writes at most three bytes, which covers code points up to 0xFFFF; the table's 16-bit entries
// stay within that. For example, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::uint32_t code, std::string& text) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The length of the UTF-8 sequence starting at `i`, or 0 when none starts there.
std::size_t Utf8SequenceAt(const std::string& bytes, std::size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // The bounds test comes before the loop, so a sequence cut off by the end of the text is refused
  // without reading past it.
  if (length == 0 || i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  // Overlong forms, UTF-16 surrogates and code points past U+10FFFF are not UTF-8.
  if (lead == 0xE0 && second < 0xA0) return 0;
  // ED followed by A0 or more would decode to 0xD800 and up, where the surrogates lie.
  if (lead == 0xED && second >= 0xA0) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  // F4 90 would begin code point 0x110000, one past the last.
  if (lead == 0xF4 && second >= 0x90) return 0;
  return length;
}

}  // namespace

std::string Printable(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
      continue;
    }
    AppendEscape(byte, text);
  }
  return text;
}

std::string GameText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else if (byte >= 0xA0) {
      // Byte 0xE9 is code point 0xE9 and is written as C3 A9.
      AppendUtf8(byte, text);
    } else if (byte >= 0x80 && kHighControlRange[byte - 0x80] != 0) {
      // Byte 0x80 gives entry 0, 0x20AC. Byte 0x81 has a 0 entry, fails the condition and is
      // escaped as \x81.
      AppendUtf8(kHighControlRange[byte - 0x80], text);
    } else {
      AppendEscape(byte, text);
    }
  }
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + GameText(text) + "\"";
}

// ASCII bytes, control bytes included, are copied unchanged; a caller that needs them escaped does
// so itself, as the JSON output does.
std::string ValidUtf8(const std::string& text) {
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length =
        static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8SequenceAt(text, i);
    if (length == 0) {
      // One byte is converted at a time, so the next one is examined afresh. In C3 28 the first
      // byte becomes its code page character and the "(" after it stays.
      valid += GameText(text.substr(i, 1));
      ++i;
      continue;
    }
    valid.append(text, i, length);
    i += length;
  }
  return valid;
}

std::string EditorText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Control bytes get length 1 and stray high bytes get 0; both end up in the escape below.
    const std::size_t length = byte < 0x80 ? 1 : Utf8SequenceAt(bytes, i);
    if (length > 1) {
      text.append(bytes, i, length);
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += bytes[i];
    } else {
      AppendEscape(byte, text);
    }
    // A length of 0 must still advance by one, or the loop would never end.
    i += length == 0 ? 1 : length;
  }
  return text;
}

bool IsUtf8Text(const std::string& bytes) {
  bool high = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceAt(bytes, i);
    if (length == 0) return false;
    high = true;
    i += length;
  }
  // Plain ASCII and empty text give false, since they hold nothing that tells UTF-8 from a code
  // page.
  return high;
}

}  // namespace check
