// mod_enemy's options and the reader of its key=value settings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modframe/frame.h"
#include "modframe/settings_file.h"

namespace enemy {

inline constexpr char kModName[] = "vornik.mod.enemy";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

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

// What starts a comment in the file: the rest of the line is not read.
inline constexpr char kCommentStart[] = "//";

// The switch words: ParseBool reads these as on (in any case of the letters), every other
// text as off. The off words are what players write for off; they read as off like any
// other text.
inline constexpr const char* kSwitchOnWords[] = {"1", "true", "yes"};
inline constexpr const char* kSwitchOffWords[] = {"0", "false", "no", "off"};

// How a setter reads its value.
enum class ValueKind { kSwitch, kDecimal, kHex, kMapList };

// One key of the settings file: its setter stores the value into its field of g_enemySettings
// and tells whether the value read as written (a number that does not parse stores 0 and
// gives false; a switch and a list always read).
struct SettingKey {
  const char* name;
  ValueKind kind;
  bool (*set)(const std::string& value);
};

// Every key, in the order the setter table is built from.
extern const SettingKey kSettingKeys[9];

// What the reader did with one line.
enum class LineUse {
  kBlank,       // nothing but whitespace
  kComment,     // "//" first
  kNoEquals,    // no "=" (after a cut comment)
  kEmptyKey,    // "=" first
  kEmptyValue,  // "=" last
  kUnknownKey,  // the key is not in the table
  kSet,         // the key's setter ran
};

struct LineReading {
  std::size_t number = 0;
  LineUse use = LineUse::kBlank;
  std::string text;                     // the line without whitespace and without a cut comment
  bool comment_cut = false;             // a "//" after the start cut the line
  std::string key, value;               // where the line has a "="
  const SettingKey* setting = nullptr;  // kSet: the key's entry
  bool value_read = false;              // kSet: the value read as written
};

// Told about each line and how the file was read; the mod passes none.
class EnemySettingsObserver : public modframe::SettingsFileObserver {
 public:
  virtual void OnReading(const LineReading& reading) = 0;

 protected:
  ~EnemySettingsObserver() = default;
};

// Overwrites g_enemySettings from the file's key=value lines. A missing file changes nothing;
// keys the file does not name keep their values.
void ReadEnemySettings(const char* path);
void ReadEnemySettings(const char* path, EnemySettingsObserver* observer);

// True for "1", "true" and "yes" in any case of the letters A to Z; false for everything else.
bool ParseBool(std::string text);

// Reads the whole text as strtoul does in `base` (10 or 16): optional leading whitespace, an
// optional sign (minus negates modulo 2^32), in base 16 an optional 0x or 0X, then digits.
// Gives 0 when there is no digit, the value exceeds 32 bits, or anything follows the number.
std::uint32_t ParseUnsigned(std::string text, int base);

// The same reading, telling apart a value that did not parse: false with `value` 0.
bool ReadUnsigned(const std::string& text, int base, std::uint32_t& value);

}  // namespace enemy
