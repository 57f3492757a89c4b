/*
 * Turns the key=value lines of a settings file into fields of g_enemySettings. ReadEnemySettings
 * builds a lookup from key name to kSettingKeys entry, then passes each line to ApplyLine, which
 * strips it, cuts the comment, splits it at the "=" and runs the matching setter. Setters write
 * straight into the shared record, so when a key occurs twice the later line wins. An observer
 * gets the same processing plus a LineReading for each line.
 */
#include "enemy_settings.h"

#include <map>

#include "modframe/settings_file.h"
#include "modframe/text.h"

namespace enemy {

EnemySettings g_enemySettings;

namespace {

using SetterTable = std::map<std::string, const SettingKey*>;

// Splits at commas and replaces the whole list. A comma at the end adds nothing, but an empty
// piece before a comma is kept: "a,,b," gives "a", "" and "b".
bool SetMaps(const std::string& value) {
  std::vector<std::string>& maps = g_enemySettings.maps;
  maps.clear();  // keeps the reserved room
  std::size_t begin = 0;
  while (begin < value.size()) {
    const std::size_t comma = value.find(',', begin);
    if (comma == std::string::npos) {
      maps.emplace_back(value, begin);
      break;
    }
    maps.emplace_back(value, begin, comma - begin);
    begin = comma + 1;
  }
  return true;
}

bool SetSwitch(const std::string& value, bool& field) {
  field = ParseBool(value);
  return true;
}

// The field itself is the output, so a number that fails to parse replaces the default too:
// "warning_x=12px" leaves 0, not 32.
bool SetNumber(const std::string& value, int base, std::uint32_t& field) {
  return ReadUnsigned(value, base, field);
}

// The table holds pointers into kSettingKeys, which lives as long as the module, so an observer
// may keep LineReading::setting after the table is gone.
SetterTable BuildSetterTable() {
  SetterTable table;
  for (const SettingKey& key : kSettingKeys) table.emplace(key.name, &key);
  return table;
}

// Applies one line of the file; with `reading`, also says what became of it: before each
// test that may end the line, `reading->use` is set to what that ending means. Every step is
// one pass over the line, so a file of any shape is read in time linear in its size.
void ApplyLine(const SetterTable& table, std::string& line, LineReading* reading) {
  modframe::RemoveWhitespace(line);
  if (reading != nullptr) reading->text = line;
  if (line.empty()) return;
  // The comment is cut before the "=" is looked for, so "warning_x=5//a=b" sets 5 and
  // "warning_x//=5" counts as a line without "=".
  const std::size_t comment = line.find(kCommentStart);
  if (reading != nullptr) reading->use = LineUse::kComment;
  if (comment == 0) return;
  if (comment != std::string::npos) line.resize(comment);
  if (reading != nullptr) {
    reading->comment_cut = comment != std::string::npos;
    reading->text = line;
    reading->use = LineUse::kNoEquals;
  }
  // Only the first "=" splits the line; later ones stay in the value.
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  if (reading != nullptr) {
    reading->key = line.substr(0, equals);
    reading->value = line.substr(equals + 1);
    reading->use = equals == 0 ? LineUse::kEmptyKey : LineUse::kEmptyValue;
  }
  // An empty value never reaches a setter: "warning_show=" keeps the current switch instead of
  // turning it off.
  if (equals == 0 || equals + 1 == line.size()) return;  // empty key or empty value
  const auto setter = table.find(line.substr(0, equals));
  if (reading != nullptr) reading->use = LineUse::kUnknownKey;
  if (setter == table.end()) return;
  const bool read = setter->second->set(line.substr(equals + 1));
  if (reading != nullptr) {
    reading->use = LineUse::kSet;
    reading->setting = setter->second;
    reading->value_read = read;
  }
}

}  // namespace

// ApplyLine goes by the setter alone, so the base given in a lambda has to agree with the kind
// beside it: 10 for kDecimal, 16 for kHex.
const SettingKey kSettingKeys[9] = {
    {"main_cha", ValueKind::kSwitch,
     [](const std::string& v) { return SetSwitch(v, g_enemySettings.main_cha); }},
    {"colored_name", ValueKind::kSwitch,
     [](const std::string& v) { return SetSwitch(v, g_enemySettings.colored_name); }},
    {"colored_circle", ValueKind::kSwitch,
     [](const std::string& v) { return SetSwitch(v, g_enemySettings.colored_circle); }},
    {"warning_show", ValueKind::kSwitch,
     [](const std::string& v) { return SetSwitch(v, g_enemySettings.warning_show); }},
    {"warning_x", ValueKind::kDecimal,
     [](const std::string& v) { return SetNumber(v, 10, g_enemySettings.warning_x); }},
    {"warning_y", ValueKind::kDecimal,
     [](const std::string& v) { return SetNumber(v, 10, g_enemySettings.warning_y); }},
    {"enemy_color", ValueKind::kHex,
     [](const std::string& v) { return SetNumber(v, 16, g_enemySettings.enemy_color); }},
    {"friend_color", ValueKind::kHex,
     [](const std::string& v) { return SetNumber(v, 16, g_enemySettings.friend_color); }},
    {"maps", ValueKind::kMapList, &SetMaps},
};

void ReadEnemySettings(const char* path) {
  ReadEnemySettings(path, nullptr);
}

void ReadEnemySettings(const char* path, EnemySettingsObserver* observer) {
  const SetterTable table = BuildSetterTable();
  modframe::SettingsFile file(path, observer);
  if (!file.is_open()) return;
  std::string line;
  if (observer == nullptr) {
    while (file.ReadLine(line)) ApplyLine(table, line, nullptr);
    return;
  }
  for (std::size_t number = 1; file.ReadLine(line); ++number) {
    // A fresh reading for each line, because ApplyLine leaves early and would otherwise keep the
    // key or value of the line before.
    LineReading reading;
    reading.number = number;
    ApplyLine(table, line, &reading);
    observer->OnReading(reading);
  }
}

bool ParseBool(std::string text) {
  modframe::LowerAsciiLetters(text);
  for (const char* word : kSwitchOnWords) {
    if (text == word) return true;
  }
  return false;
}

std::uint32_t ParseUnsigned(std::string text, int base) {
  std::uint32_t value = 0;
  ReadUnsigned(text, base, value);
  return value;
}

bool ReadUnsigned(const std::string& text, int base, std::uint32_t& result) {
  // Cleared first, so that every failing return below leaves 0.
  result = 0;
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && modframe::IsCWhitespace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "0x" with no hex digit after it ends up as 0 either way: no digit, or an "x" left over.
  if (base == 16 && i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
  }
  const std::size_t first_digit = i;
  std::uint64_t value = 0;
  for (; i < size; ++i) {
    const int digit = modframe::DigitValue(text[i]);
    if (digit < 0 || digit >= base) break;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Tested after each digit: value is at most 32 bits wide before the step, so the 64-bit
    // product cannot wrap, however many digits follow.
    if (value > UINT32_MAX) return false;  // the range error
  }
  if (i == first_digit || i != size) return false;
  const auto magnitude = static_cast<std::uint32_t>(value);
  // The sign is applied modulo 2^32: "-1" gives 4294967295.
  result = negative ? 0u - magnitude : magnitude;
  return true;
}

}  // namespace enemy
