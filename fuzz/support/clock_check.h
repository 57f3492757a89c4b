// Properties of mod_clock's format that hold for any text: after MakeFormatSafe every "%"
// starts a conversion that every C runtime defines, making it safe again changes nothing, and
// rendering into a buffer of any size stays inside it and ends with a NUL.
#pragma once

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "clock_format.h"
#include "fuzz_file.h"

namespace fuzz {

inline void CheckSafeFormat(const std::string& safe) {
  static constexpr char kDefined[] = "aAbBcdHIjmMpSUwWxXyYZ%";
  FUZZ_CHECK(std::strlen(safe.c_str()) == safe.size(), safe);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    if (safe[i] != '%') continue;
    FUZZ_CHECK(i + 1 < safe.size(), safe);
    FUZZ_CHECK(std::strchr(kDefined, safe[++i]) != nullptr, safe);
  }
  std::string again = safe;
  clock_mod::MakeFormatSafe(again);
  FUZZ_CHECK(again == safe, safe);
}

// Renders into an exactly sized heap buffer, so a write past it is caught.
inline void CheckRendering(const std::string& safe, const std::tm& time, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size]);
  std::memset(text.get(), 0x5A, size);
  clock_mod::RenderClockText(text.get(), size, safe.c_str(), time);
  FUZZ_CHECK(std::memchr(text.get(), '\0', size) != nullptr, safe);
}

}  // namespace fuzz
