// mod_enemy's options and the reader of its key=value settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace enemy {

struct EnemySettings {
  EnemySettings() { maps.reserve(kReservedMaps); }

  bool main_cha = true;  // the player's own nameplate counts too, as a friend
  bool colored_name = true;
  bool colored_circle = true;
  bool warning_show = true;
  std::uint32_t warning_x = 32;
  std::uint32_t warning_y = 32;
  std::uint32_t enemy_color = 0xFFFF0000;   // 0xAARRGGBB
  std::uint32_t friend_color = 0xFF00FF00;  // 0xAARRGGBB
  std::vector<std::string> maps;            // maps on which the mod is active

  // Room for this many map names is kept from the start, so ordinary lists never grow.
  static constexpr std::size_t kReservedMaps = 16;
};

// The module's one record; the hooks only read it.
extern EnemySettings g_enemySettings;

// Overwrites g_enemySettings from the file's key=value lines. A missing file changes nothing;
// keys the file does not name keep their values.
void ReadEnemySettings(const char* path);

// True for "1", "true" and "yes" in any case of the letters A to Z; false for everything else.
bool ParseBool(std::string text);

// Reads the whole text as strtoul does in `base` (10 or 16): optional leading whitespace, an
// optional sign (minus negates modulo 2^32), in base 16 an optional 0x or 0X, then digits.
// Gives 0 when there is no digit, the value exceeds 32 bits, or anything follows the number.
std::uint32_t ParseUnsigned(std::string text, int base);

}  // namespace enemy
