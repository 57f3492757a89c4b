#include "clock_format.h"

#include <cstring>

namespace clock_mod {

namespace {

// The conversions of msvcrt.dll's strftime: C89's and C99's "%z". Each also takes the "#" flag.
constexpr char kRuntimeConversions[] = "aAbBcdHIjmMpSUwWxXyYzZ%";

bool IsRuntimeConversion(char c) {
  return c != '\0' && std::strchr(kRuntimeConversions, c) != nullptr;
}

#ifndef _WIN32
// Numbers that msvcrt writes without leading zeros under "#"; glibc's "-" flag does the same.
constexpr char kUnpaddedNumbers[] = "dHIjmMSUWy";

// Appends glibc's form of msvcrt's "%<conversion>" (with "#" when `alternate`).
void AppendGlibcForm(std::string& out, char conversion, bool alternate) {
  switch (conversion) {
    case 'c':
      out += alternate ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S";
      return;
    case 'x':
      out += alternate ? "%A, %B %d, %Y" : "%x";
      return;
    case 'z':
      out += "%Z";  // msvcrt writes the zone's name, not its offset
      return;
    default:
      break;
  }
  out += '%';
  if (alternate && std::strchr(kUnpaddedNumbers, conversion) != nullptr) out += '-';
  out += conversion;  // any other "#" has no effect in msvcrt; glibc's would change the case
}
#endif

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
    const bool alternate = i + 1 < length && format[i + 1] == '#';
    const std::size_t conversion = alternate ? i + 2 : i + 1;
    if (conversion < length && IsRuntimeConversion(format[conversion])) {
      safe.append(format, i, conversion - i + 1);
      i = conversion;
      continue;
    }
    safe += "%%";  // shown literally; the characters after it are copied as plain text
  }
  format.swap(safe);
}

#ifdef _WIN32

void AdaptFormatToRuntime(std::string&) {}

#else

void AdaptFormatToRuntime(std::string& format) {
  std::string adapted;
  adapted.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      adapted += format[i];
      continue;
    }
    const bool alternate = format[i + 1] == '#' && i + 2 < format.size();
    const std::size_t conversion = alternate ? i + 2 : i + 1;
    AppendGlibcForm(adapted, format[conversion], alternate);
    i = conversion;
  }
  format.swap(adapted);
}

#endif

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
    const bool flagged = i + 2 < length && format[i + 1] == '#';
    if (doubled && !written_pair) {
      // The "%", the character after it, and the one after a "#".
      shown.push_back(format.substr(i, flagged ? 3 : i + 1 < length ? 2 : 1));
      ++j;  // the "%" that was put in front
    } else {
      // A kept conversion ("%x", "%%", "%#x") stands in both as written.
      const std::size_t rest = flagged ? 2 : 1;
      i += rest;
      j += rest;
    }
  }
  return shown;
}

void RenderClockText(char* text, std::size_t size, const char* format, const std::tm& time) {
  if (std::strftime(text, size, format, &time) == 0) text[0] = '\0';
}

}  // namespace clock_mod
