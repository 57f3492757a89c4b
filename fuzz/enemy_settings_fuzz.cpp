// mod_enemy's settings file: any bytes, read through the file path the mod reads. The reader
// never fails and every map name is a piece between commas, so none holds a comma or
// whitespace; the number reader agrees with the C library's strtoul on the same text.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "enemy_settings.h"
#include "fuzz_file.h"
#include "modframe/text.h"

namespace {

// The documented rule in terms of strtoul: the whole text must be the number.
std::uint32_t ReferenceUnsigned(const std::string& text, int base) {
  // strtoul would stop at a NUL; the text then has something after its number.
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text.c_str(), &end, base);
  if (end == text.c_str() || errno == ERANGE || *end != '\0') return 0;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const enemy::EnemySettings settings =
      enemy::ReadEnemySettings(fuzz::WriteSettingsFile(data, size), enemy::EnemySettings{});
  for (const std::string& map : settings.maps) {
    FUZZ_CHECK(map.find(',') == std::string::npos, map);
    for (char c : map) FUZZ_CHECK(!modframe::IsCWhitespace(static_cast<unsigned char>(c)), map);
  }

  const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  for (int base : {10, 16}) {
    FUZZ_CHECK(enemy::ParseUnsigned(text, base) == ReferenceUnsigned(text, base), text);
  }
  return 0;
}
