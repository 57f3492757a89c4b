#include "clock_format.h"

#include <cstring>

namespace clock_mod {

namespace {

// The conversions of the C standard's strftime that every C runtime defines.
constexpr char kDefinedConversions[] = "aAbBcdHIjmMpSUwWxXyYZ%";

bool IsDefinedConversion(char c) {
  return c != '\0' && std::strchr(kDefinedConversions, c) != nullptr;
}

}  // namespace

void MakeFormatSafe(std::string& format) {
  std::string safe;
  const std::size_t length = std::strlen(format.c_str());  // strftime stops at a NUL too
  safe.reserve(length + 8);
  for (std::size_t i = 0; i < length; ++i) {
    if (format[i] != '%') {
      safe += format[i];
      continue;
    }
    if (i + 1 < length && IsDefinedConversion(format[i + 1])) {
      safe += '%';
      safe += format[++i];
      continue;
    }
    safe += "%%";  // shown literally; the character after it is copied as plain text
  }
  format.swap(safe);
}

void RenderClockText(char* text, std::size_t size, const char* format, const std::tm& time) {
  if (std::strftime(text, size, format, &time) == 0) text[0] = '\0';
}

}  // namespace clock_mod
