#include "enemy_settings.h"

#include <map>

#include "modframe/settings_file.h"
#include "modframe/text.h"

namespace enemy {

EnemySettings g_enemySettings;

namespace {

using Setter = void (*)(const std::string& value);
using SetterTable = std::map<std::string, Setter>;

void SetMaps(const std::string& value) {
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
}

SetterTable BuildSetterTable() {
  SetterTable table;
  table.emplace("main_cha", [](const std::string& v) { g_enemySettings.main_cha = ParseBool(v); });
  table.emplace("colored_name",
                [](const std::string& v) { g_enemySettings.colored_name = ParseBool(v); });
  table.emplace("colored_circle",
                [](const std::string& v) { g_enemySettings.colored_circle = ParseBool(v); });
  table.emplace("warning_show",
                [](const std::string& v) { g_enemySettings.warning_show = ParseBool(v); });
  table.emplace("warning_x",
                [](const std::string& v) { g_enemySettings.warning_x = ParseUnsigned(v, 10); });
  table.emplace("warning_y",
                [](const std::string& v) { g_enemySettings.warning_y = ParseUnsigned(v, 10); });
  table.emplace("enemy_color",
                [](const std::string& v) { g_enemySettings.enemy_color = ParseUnsigned(v, 16); });
  table.emplace("friend_color",
                [](const std::string& v) { g_enemySettings.friend_color = ParseUnsigned(v, 16); });
  table.emplace("maps", &SetMaps);
  return table;
}

// Applies one line of the file. Every step is one pass over the line, so a file of any shape
// is read in time linear in its size.
void ApplyLine(const SetterTable& table, std::string& line) {
  modframe::RemoveWhitespace(line);
  if (line.empty()) return;
  const std::size_t comment = line.find("//");
  if (comment == 0) return;
  if (comment != std::string::npos) line.resize(comment);
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  if (equals == 0 || equals + 1 == line.size()) return;  // empty key or empty value
  const auto setter = table.find(line.substr(0, equals));
  if (setter == table.end()) return;
  setter->second(line.substr(equals + 1));
}

}  // namespace

void ReadEnemySettings(const char* path) {
  const SetterTable table = BuildSetterTable();
  modframe::SettingsFile file(path);
  if (!file.is_open()) return;
  std::string line;
  while (file.ReadLine(line)) ApplyLine(table, line);
}

bool ParseBool(std::string text) {
  modframe::LowerAsciiLetters(text);
  return text == "1" || text == "true" || text == "yes";
}

std::uint32_t ParseUnsigned(std::string text, int base) {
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
    if (value > UINT32_MAX) return 0;  // the range error
  }
  if (i == first_digit || i != size) return 0;
  const auto magnitude = static_cast<std::uint32_t>(value);
  return negative ? 0u - magnitude : magnitude;
}

}  // namespace enemy
