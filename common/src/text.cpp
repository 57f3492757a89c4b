/*
 * Strips whitespace from strings and fills fixed-size buffers, cutting text to leave room for the
 * NUL.
 */
#include "modframe/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace modframe {

void RemoveWhitespace(std::string& text) {
  // remove_if packs the kept characters forward in one pass; erase drops the tail.
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return IsCWhitespace(static_cast<unsigned char>(c)); }),
             text.end());
}

void CopyBounded(char* buffer, std::size_t size, const char* text) {
  if (size == 0) return;
  std::size_t length = std::strlen(text);
  // With size 128, a 200-character text keeps 127 characters.
  if (length > size - 1) length = size - 1;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

int FormatBounded(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Negative when formatting fails.
  int count = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return count;
}

}  // namespace modframe
