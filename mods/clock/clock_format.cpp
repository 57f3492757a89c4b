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

std::vector<std::string> ConversionsShownAsWritten(const std::string& format) {
  // Walks the format beside what MakeFormatSafe makes of it: a kept conversion stands there
  // as written, one shown as written has its "%" doubled.
  std::string safe = format;
  MakeFormatSafe(safe);
  std::vector<std::string> shown;
  const std::size_t length = std::strlen(format.c_str());
  std::size_t j = 0;
  for (std::size_t i = 0; i < length && j < safe.size(); ++i, ++j) {
    if (format[i] != '%') continue;
    const bool doubled = j + 1 < safe.size() && safe[j + 1] == '%';
    const bool written_pair = i + 1 < length && format[i + 1] == '%';
    if (doubled && !written_pair) {
      shown.push_back(format.substr(i, i + 1 < length ? 2 : 1));
    } else {
      ++i;  // the character after a kept "%" stands in both
    }
    ++j;
  }
  return shown;
}

void RenderClockText(char* text, std::size_t size, const char* format, const std::tm& time) {
  if (std::strftime(text, size, format, &time) == 0) text[0] = '\0';
}

}  // namespace clock_mod
