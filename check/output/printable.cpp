#include "printable.h"

#include <cstdint>
#include <cstdio>

#include "utf8.h"

namespace check {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where the code page has none
// (Windows reads those five as the control character of the same number). Bytes 0xA0 to
// 0xFF are the Unicode characters of the same number.
constexpr std::uint16_t kHighControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

void AppendEscape(std::uint32_t code, std::string& text) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(code));
  text += escape;
}

bool IsControl(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// The UTF-8 sequence at `i` of a byte 0x80 or above, or 0 when none starts there.
std::size_t HighSequenceAt(const std::string& bytes, std::size_t i) {
  std::uint32_t ignored = 0;
  return DecodeUtf8(bytes, i, &ignored);
}

}  // namespace

bool CodePageByte(std::uint32_t code_point, char* byte) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    *byte = static_cast<char>(code_point);
    return true;
  }
  for (std::size_t i = 0; i < 32; ++i) {
    if (kHighControlRange[i] != 0 && kHighControlRange[i] == code_point) {
      *byte = static_cast<char>(0x80 + i);
      return true;
    }
  }
  return false;
}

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
    if (byte >= 0x80 && byte < 0xA0 && kHighControlRange[byte - 0x80] != 0) {
      AppendUtf8(kHighControlRange[byte - 0x80], text);
    } else {
      AppendUtf8(byte, text);
    }
  }
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + GameText(text) + "\"";
}

namespace {

// `text` with every valid UTF-8 sequence kept and every other byte written by `stray`.
template <typename Stray>
std::string KeepingUtf8(const std::string& text, Stray stray) {
  std::string kept;
  kept.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = HighSequenceAt(text, i);
    if (length == 0) {
      stray(text[i], kept);
      ++i;
      continue;
    }
    kept.append(text, i, length);
    i += length;
  }
  return kept;
}

}  // namespace

std::string ValidUtf8(const std::string& text) {
  return KeepingUtf8(text, [](char byte, std::string& kept) { kept += GameText({byte}); });
}

std::string EditorText(const std::string& bytes) {
  return KeepingUtf8(bytes,
                     [](char, std::string& kept) { AppendUtf8(kReplacementCharacter, kept); });
}

bool IsUtf8Text(const std::string& bytes) {
  bool high = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = HighSequenceAt(bytes, i);
    if (length == 0) return false;
    high |= length > 1;
    i += length;
  }
  return high;
}

std::string ControlsEscaped(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = DecodeUtf8(text, i, &code);
    if (length == 0) {
      shown += text[i++];  // not UTF-8: the console's own rule shows it
      continue;
    }
    if (IsControl(code)) {
      AppendEscape(code, shown);
    } else {
      shown.append(text, i, length);
    }
    i += length;
  }
  return shown;
}

}  // namespace check
