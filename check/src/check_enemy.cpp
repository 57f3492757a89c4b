// mod_enemy's file: key=value lines.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "checks.h"
#include "enemy_settings.h"
#include "file_trace.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

constexpr std::uint32_t kScreenWidth = 3840;
constexpr std::uint32_t kScreenHeight = 2160;

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::string MapList(const std::vector<std::string>& maps) {
  if (maps.empty()) return "(none)";
  std::string list;
  for (std::size_t i = 0; i < maps.size(); ++i) list += (i == 0 ? "" : ",") + maps[i];
  return Printable(list);
}

// The value a key holds now, as text.
std::string ValueOf(const enemy::SettingKey& key) {
  const enemy::EnemySettings& s = enemy::g_enemySettings;
  const std::string name = key.name;
  if (name == "main_cha") return s.main_cha ? "true" : "false";
  if (name == "colored_name") return s.colored_name ? "true" : "false";
  if (name == "colored_circle") return s.colored_circle ? "true" : "false";
  if (name == "warning_show") return s.warning_show ? "true" : "false";
  if (name == "warning_x") return std::to_string(s.warning_x);
  if (name == "warning_y") return std::to_string(s.warning_y);
  if (name == "enemy_color") return Hex(s.enemy_color);
  if (name == "friend_color") return Hex(s.friend_color);
  return MapList(s.maps);
}

bool IsKnownSwitchText(const std::string& lowered) {
  return lowered == "1" || lowered == "true" || lowered == "yes" || lowered == "0" ||
         lowered == "false" || lowered == "no" || lowered == "off";
}

class EnemyObserver final : public Traced<enemy::EnemySettingsObserver> {
 public:
  explicit EnemyObserver(FileReport& report) : report_(report) {}

  void OnReading(const enemy::LineReading& reading) override {
    const std::size_t n = reading.number;
    const std::string& raw = trace.lines.back();
    switch (reading.use) {
      case enemy::LineUse::kBlank:
        return;
      case enemy::LineUse::kComment:
        report_.Note(n, "a comment: skipped");
        return;
      case enemy::LineUse::kNoEquals:
        report_.Warn(n, "no \"=\" in " + Quoted(reading.text) + ": the line is skipped");
        return;
      case enemy::LineUse::kEmptyKey:
        report_.Warn(n, "nothing before \"=\": the line is skipped");
        return;
      case enemy::LineUse::kEmptyValue:
        if (reading.key == "maps") {
          empty_maps_line_ = n;
          report_.Warn(n, "an empty maps= is skipped: it does not clear the list of maps");
        } else {
          report_.Warn(n, "no value after " + Quoted(reading.key + "=") +
                              ": the line is skipped, the setting keeps its value");
        }
        return;
      case enemy::LineUse::kUnknownKey:
        UnknownKey(n, reading.key);
        return;
      case enemy::LineUse::kSet:
        Set(n, raw, reading);
        return;
    }
  }

  std::map<std::string, std::size_t> origins;  // key -> the line that set it last
  std::size_t empty_maps_line_ = 0;

 private:
  void UnknownKey(std::size_t n, const std::string& key) {
    std::string known;
    std::string bare = key;
    if (n == 1 && StartsWith(bare, "\xEF\xBB\xBF")) bare.erase(0, 3);
    for (const enemy::SettingKey& setting : enemy::kSettingKeys) {
      if (Lowered(bare) == setting.name) known = setting.name;
    }
    if (!known.empty() && bare != key) return;  // the byte-order mark finding says it all
    if (!known.empty()) {
      report_.Warn(n, "unknown key " + Quoted(key) + ": keys are lower case: " + known + "=");
    } else {
      report_.Warn(n, "unknown key " + Quoted(key) + ": the line is skipped");
    }
  }

  void Set(std::size_t n, const std::string& raw, const enemy::LineReading& reading) {
    const enemy::SettingKey& key = *reading.setting;
    const auto earlier = origins.find(key.name);
    if (earlier != origins.end()) {
      report_.Warn(n, std::string(key.name) + " is set again: this line overrides line " +
                          std::to_string(earlier->second));
    }
    origins[key.name] = n;
    if (reading.comment_cut) report_.Note(n, "the text from \"//\" on is a comment");

    // Blanks inside a name or value, before a comment.
    const std::size_t comment = raw.find("//");
    for (const std::string& word : SplitWords(raw.substr(0, comment), "=,")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      report_.Warn(
          n, "blanks are removed from inside " + Quoted(word) + ": it reads as " + Quoted(joined));
    }

    const std::string lowered = Lowered(reading.value);
    switch (key.kind) {
      case enemy::ValueKind::kSwitch:
        if (!IsKnownSwitchText(lowered)) {
          report_.Warn(n, Quoted(reading.value) + " reads as off: only 1, true or yes switch " +
                              key.name + " on");
        }
        break;
      case enemy::ValueKind::kDecimal:
      case enemy::ValueKind::kHex:
        if (!reading.value_read) {
          report_.Warn(n, Quoted(reading.value) + " is not a " +
                              (key.kind == enemy::ValueKind::kHex ? "hexadecimal " : "") +
                              "number that fits 32 bits: " + key.name + " becomes 0");
        }
        break;
      case enemy::ValueKind::kMapList:
        break;
    }
  }

  FileReport& report_;
};

void ValueWarnings(const EnemyObserver& observer, FileReport& report) {
  const enemy::EnemySettings& s = enemy::g_enemySettings;
  const auto line_of = [&observer](const char* key) {
    const auto found = observer.origins.find(key);
    return found == observer.origins.end() ? std::size_t{0} : found->second;
  };
  const struct {
    const char* key;
    std::uint32_t colour;
    const char* whose;
  } colours[] = {{"enemy_color", s.enemy_color, "enemies'"},
                 {"friend_color", s.friend_color, "friends'"}};
  for (const auto& c : colours) {
    if (line_of(c.key) == 0 || (c.colour >> 24) != 0) continue;
    report.Warn(line_of(c.key), std::string(c.key) + " " + Hex(c.colour) + " has alpha 00: the " +
                                    c.whose +
                                    " names are drawn invisible; write all eight hex digits, "
                                    "alpha first (FF for opaque): FF" +
                                    Hex(c.colour).substr(2));
  }
  if (line_of("warning_x") != 0 && s.warning_x >= kScreenWidth) {
    report.Warn(line_of("warning_x"), "warning_x " + std::to_string(s.warning_x) +
                                          " is outside a 3840x2160 screen: the warning picture "
                                          "is not seen");
  }
  if (line_of("warning_y") != 0 && s.warning_y >= kScreenHeight) {
    report.Warn(line_of("warning_y"), "warning_y " + std::to_string(s.warning_y) +
                                          " is outside a 3840x2160 screen: the warning picture "
                                          "is not seen");
  }
  for (const std::string& map : s.maps) {
    if (!map.empty()) continue;
    report.Warn(line_of("maps"),
                "maps holds an empty name (a comma at the start or two in a "
                "row): no map has that name");
    break;
  }
  if (s.maps.empty()) {
    if (observer.empty_maps_line_ != 0) {
      report.Warn(observer.empty_maps_line_, "no map is listed: mod_enemy does nothing on any map");
    } else {
      report.Note(0, "no maps line: mod_enemy does nothing until maps= names a map");
    }
  }
}

}  // namespace

FileReport CheckEnemy(const std::string& folder) {
  const SettingsPath path = PathFor(enemy::kModName, enemy::kSettingsPathRule, folder);
  FileReport report = StartReport(enemy::kModName, path);
  enemy::g_enemySettings = enemy::EnemySettings{};
  EnemyObserver observer(report);
  if (path.usable) enemy::ReadEnemySettings(path.path.c_str(), &observer);
  const bool read = FinishOpen(observer.trace, report);
  for (const enemy::SettingKey& key : enemy::kSettingKeys) {
    const auto origin = observer.origins.find(key.name);
    report.settings.push_back(
        Setting{key.name, ValueOf(key), origin == observer.origins.end() ? 0 : origin->second});
  }
  if (!read) return report;
  AddTextModeFindings(observer.trace, "the first key, which is then not found", true, report);
  ValueWarnings(observer, report);
  return report;
}

std::string FirstListedMap(const std::string& folder) {
  const SettingsPath path = PathFor(enemy::kModName, enemy::kSettingsPathRule, folder);
  enemy::g_enemySettings = enemy::EnemySettings{};
  if (path.usable) enemy::ReadEnemySettings(path.path.c_str());
  for (const std::string& map : enemy::g_enemySettings.maps) {
    if (!map.empty()) return map;
  }
  return std::string();
}

}  // namespace check
