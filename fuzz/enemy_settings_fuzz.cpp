// mod_enemy's settings file: any bytes, read through the file path the mod reads. The reader
// never fails and every map name is a piece between commas, so none holds a comma or
// whitespace; listening to the reader changes nothing it reads, and it tells of every line;
// the number reader agrees with the C library's strtoul on the same text.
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

// Counts the lines the reader handed out and the decisions it told of per line.
class CountingListener final : public modframe::SettingsListener {
 public:
  void OnOpened(bool) override {}
  void OnLine(std::size_t, const std::string&) override { ++lines; }
  void OnEndMark(std::size_t, bool) override {}
  void Tell(const modframe::Reading& reading) override {
    FUZZ_CHECK(reading.line == lines, std::to_string(reading.line));
    if (reading.kind != modframe::ReadingKind::kCommentCut &&
        reading.kind != modframe::ReadingKind::kOverride) {
      ++decided;  // one final decision per line
    }
  }
  std::size_t lines = 0;
  std::size_t decided = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::WriteSettingsFile(data, size);
  const enemy::EnemySettings settings = enemy::ReadEnemySettings(path, enemy::EnemySettings{});
  CountingListener listener;
  const enemy::EnemySettings heard =
      enemy::ReadEnemySettings(path, enemy::EnemySettings{}, listener);
  FUZZ_CHECK(listener.decided == listener.lines, std::to_string(listener.lines));
  FUZZ_CHECK(heard.maps == settings.maps, "maps");
  for (const auto& key : enemy::kKeys) {
    FUZZ_CHECK(modframe::ValueOf(key, heard).on == modframe::ValueOf(key, settings).on, key.name);
    FUZZ_CHECK(modframe::ValueOf(key, heard).number == modframe::ValueOf(key, settings).number,
               key.name);
  }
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
