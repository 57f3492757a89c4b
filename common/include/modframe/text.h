// Small text rules that several mods share.
#pragma once

#include <cstddef>
#include <string>

namespace modframe {

// The C library's whitespace in the default locale: tab, line feed, vertical tab, form feed,
// carriage return and space. Bytes 0x80 and above are never whitespace.
inline bool IsCWhitespace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The C library's tolower in the default locale: only A to Z change, every other byte stays.
inline void LowerAsciiLetters(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// The value of `c` as a digit as strtoul reads it (0-9, then a-z or A-Z for 10 to 35), or -1.
inline int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

// Removes every whitespace character wherever it stands, keeping the order of the others.
// Linear in the length of the text.
void RemoveWhitespace(std::string& text);

// Copies `text` into `buffer` of `size` bytes, at most size - 1 characters and a terminating
// NUL; the bytes after the NUL are left alone.
void CopyBounded(char* buffer, std::size_t size, const char* text);

// Formats into `buffer` of `size` bytes with standard bounded-print behaviour: the text is cut
// to size - 1 characters and always ends with a NUL. Returns the full length of the formatted
// text, also when it was cut. The conversions are the C runtime's: msvcrt's on Windows, as the
// game's, glibc's on Linux.
int FormatBounded(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace modframe
