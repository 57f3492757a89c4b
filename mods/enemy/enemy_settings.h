// mod_enemy's options, the keys of its key=value settings file, and its reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_enemy.h"
#include "modframe/frame.h"
#include "modframe/key_value_file.h"

namespace enemy {

inline constexpr char kModName[] = "vornik.mod.enemy";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

// The built-in defaults are the initial values.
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

// Every key of the file, in the order the lookup table is built from.
inline constexpr modframe::Key<EnemySettings> kKeys[] = {
    modframe::SwitchKey("main_cha", &EnemySettings::main_cha),
    modframe::SwitchKey("colored_name", &EnemySettings::colored_name),
    modframe::SwitchKey("colored_circle", &EnemySettings::colored_circle),
    modframe::SwitchKey("warning_show", &EnemySettings::warning_show),
    modframe::ScreenKey("warning_x", &EnemySettings::warning_x, modframe::Shown::kScreenX,
                        enemy_host::kWarningPictureWidth, "warning picture"),
    modframe::ScreenKey("warning_y", &EnemySettings::warning_y, modframe::Shown::kScreenY,
                        enemy_host::kWarningPictureHeight, "warning picture"),
    modframe::ColourKey("enemy_color", &EnemySettings::enemy_color, "enemies' names"),
    modframe::ColourKey("friend_color", &EnemySettings::friend_color, "friends' names"),
    modframe::ListKey("maps", &EnemySettings::maps, "map", true),
};

inline constexpr modframe::KeyValueFile<EnemySettings> kSettingsFile =
    modframe::DeclareKeyValueFile(kModName, kSettingsPathRule, kKeys);

// The record after the file's key=value lines are read over `start`: a missing file changes
// nothing, keys the file does not name keep their values.
EnemySettings ReadEnemySettings(const char* path, EnemySettings start);

// The same reading, telling `listener` every decision.
template <typename Listener>
EnemySettings ReadEnemySettings(const char* path, EnemySettings start, Listener& listener) {
  return modframe::ReadKeyValueFile(kSettingsFile, path, std::move(start), listener);
}

using modframe::ParseBool;

// The value strtoul gives for the whole text in `base` (10 or 16); 0 when there is no digit,
// the value exceeds 32 bits, or anything follows the number.
inline std::uint32_t ParseUnsigned(const std::string& text, int base) {
  return modframe::ReadNumber(text, base).value;
}

}  // namespace enemy
