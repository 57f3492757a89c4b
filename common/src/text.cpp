#include "modframe/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace modframe {

namespace {

#ifdef _WIN32
// msvcrt's own formatter, the game's C runtime, not the C99 one of mingw that <cstdio> gives
// C++ code (a formatting engine of its own in every DLL). _vsnprintf writes at most its count
// of characters and ends the text with a NUL only where there is room, answering -1 when the
// text is longer; _vscprintf counts the whole text.
int FormatBoundedList(char* buffer, std::size_t size, const char* format, va_list args) {
  if (size == 0) return _vscprintf(format, args);
  va_list again;
  va_copy(again, args);
  int count = _vsnprintf(buffer, size - 1, format, args);
  if (count >= 0) {
    buffer[count] = '\0';
  } else {
    buffer[size - 1] = '\0';
    count = _vscprintf(format, again);
  }
  va_end(again);
  return count;
}
#else
int FormatBoundedList(char* buffer, std::size_t size, const char* format, va_list args) {
  return std::vsnprintf(buffer, size, format, args);
}
#endif

}  // namespace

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
  const int count = FormatBoundedList(buffer, size, format, args);
  va_end(args);
  return count;
}

}  // namespace modframe
