// Properties of mod_clock's format that hold for any text: after MakeFormatSafe every "%"
// starts a conversion of the product's runtime (with or without its "#" flag), and making it
// safe again changes nothing; after AdaptFormatToRuntime only conversions remain that glibc
// writes as msvcrt does (no "#", whose meaning differs, no "%c" or "%z"); rendering into a
// buffer of any size stays inside it and ends with a NUL.
#pragma once

#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "clock_format.h"
#include "fuzz_file.h"

namespace fuzz {

inline void CheckSafeFormat(const std::string& safe) {
  static constexpr char kDefined[] = "aAbBcdHIjmMpSUwWxXyYzZ%";
  FUZZ_CHECK(std::strlen(safe.c_str()) == safe.size(), safe);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    if (safe[i] != '%') continue;
    if (i + 1 < safe.size() && safe[i + 1] == '#') ++i;
    FUZZ_CHECK(i + 1 < safe.size(), safe);
    FUZZ_CHECK(std::strchr(kDefined, safe[++i]) != nullptr, safe);
  }
  std::string again = safe;
  clock_mod::MakeFormatSafe(again);
  FUZZ_CHECK(again == safe, safe);
}

// Adapts a safe format as the mod's settings step does and checks what glibc will get.
inline std::string AdaptedFormat(const std::string& safe) {
  static constexpr char kSameInGlibc[] = "aAbBdHIjmMpSUwWxXyYZ%";
  static constexpr char kUnpadded[] = "dHIjmMSUWy";
  std::string adapted = safe;
  clock_mod::AdaptFormatToRuntime(adapted);
  for (std::size_t i = 0; i < adapted.size(); ++i) {
    if (adapted[i] != '%') continue;
    FUZZ_CHECK(i + 1 < adapted.size(), adapted);
    if (adapted[i + 1] == '-') {
      ++i;
      FUZZ_CHECK(i + 1 < adapted.size() && std::strchr(kUnpadded, adapted[i + 1]) != nullptr,
                 adapted);
    }
    FUZZ_CHECK(std::strchr(kSameInGlibc, adapted[++i]) != nullptr, adapted);
  }
  return adapted;
}

// Renders into an exactly sized heap buffer, so a write past it is caught.
inline void CheckRendering(const std::string& format, const std::tm& time, std::size_t size) {
  std::unique_ptr<char[]> text(new char[size]);
  std::memset(text.get(), 0x5A, size);
  clock_mod::RenderClockText(text.get(), size, format.c_str(), time);
  FUZZ_CHECK(std::memchr(text.get(), '\0', size) != nullptr, format);
}

}  // namespace fuzz
