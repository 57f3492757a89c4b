// mod_enemy's file: key=value lines.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "advice.h"
#include "checks.h"
#include "enemy_settings.h"
#include "file_trace.h"
#include "host_enemy.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

// The largest screen the tool checks the warning picture against.
constexpr std::int64_t kScreenWidth = 3840;
constexpr std::int64_t kScreenHeight = 2160;

// What players write between map names instead of the mod's ",".
constexpr char kOtherMapSeparators[] = ";|/\\";

// Zero-padded to eight upper-case digits, so alpha always shows as the first two: 0xFF0000 gives
// "00FF0000". The messages ask players to write colours in this same form.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

std::string MapList(const std::vector<std::string>& maps) {
  // Only a list with no entries at all is "(none)". Empty names inside a list stay visible as
  // commas with nothing between them.
  if (maps.empty()) return "(none)";
  std::string list;
  for (std::size_t i = 0; i < maps.size(); ++i) list += (i == 0 ? "" : ",") + maps[i];
  return GameText(list);
}

// The value a key holds now, as text.
std::string ValueOf(const enemy::SettingKey& key) {
  // Reads the mod's global settings, so the answer is right only after CheckEnemy has reset them
  // and read the file.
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
  // Every key not named above falls through to here. A key added to enemy::kSettingKeys needs its
  // own line above, or its setting would be shown as the map list.
  return MapList(s.maps);
}

// Asks whether `text` is one of the words for on, or one of the words for off. Text for which both
// answers are false still leaves the switch off, and Switch uses that to tell a slip from a
// deliberate "off".
bool IsSwitchWord(const std::string& text, bool on) {
  const std::string lowered = Lowered(text);
  if (on) return enemy::ParseBool(text);
  for (const char* word : enemy::kSwitchOffWords) {
    if (lowered == word) return true;
  }
  return false;
}

// "1, true or yes": the words that switch on, for a sentence.
std::string OnWords() {
  std::string list;
  const std::size_t count = std::size(enemy::kSwitchOnWords);
  for (std::size_t i = 0; i < count; ++i) {
    // The i == 0 test comes first, so a list of one word gets no " or " in front.
    list += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + enemy::kSwitchOnWords[i];
  }
  return list;
}

std::string Assignment(const char* key, const std::string& value) {
  return std::string(key) + "=" + GameText(value);
}

// True when every character is a digit below `base`. Empty text is false, so a lone "#" is not
// taken for a colour once its marker is gone.
bool AllDigits(const std::string& text, int base) {
  if (text.empty()) return false;
  for (char c : text) {
    const int digit = modframe::DigitValue(c);
    if (digit < 0 || digit >= base) return false;
  }
  return true;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed: std::toupper is undefined for the negative values that
  // bytes from 0x80 up can have as plain char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A decimal value that did not read: what it becomes, why, and what to write.
std::string NumberNotRead(const char* key, const std::string& value) {
  // Called only for a value that did not read, and goes from the most specific cause to the least:
  // quotes around a good number, too large a number, a number with something after it, then no
  // number at all.
  const std::string becomes = std::string(key) + " becomes 0: " + Quoted(value);
  const std::string inner = WithoutQuotes(value);
  std::uint32_t number = 0;
  // `inner` differs from `value` only when a wrapping pair was taken off, so this asks whether the
  // quotes alone spoiled the number.
  if (inner != value && enemy::ReadUnsigned(inner, 10, number)) {
    return std::string(key) + " becomes 0: the quotes make " + Quoted(inner) +
           " no number; remove the quotes: " + Assignment(key, inner);
  }
  // A leading sign is stepped over but does not count as a digit, so a lone "-" is no number and
  // falls through to the last message.
  const std::size_t sign = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
  std::size_t digits = sign;
  while (digits < value.size() && modframe::DigitValue(value[digits]) >= 0 &&
         modframe::DigitValue(value[digits]) < 10) {
    ++digits;
  }
  // The whole value is digits and yet it did not read, which leaves its size as the cause:
  // 99999999999 is above 4294967295.
  if (digits > sign && digits == value.size()) {
    return becomes + " is more than " + std::to_string(UINT32_MAX) +
           ", the largest number the mod reads; write a smaller number";
  }
  // Offers the digits in front of whatever stopped the reading: for "12px" `digits` is 2 and the
  // advice is to write 12. The prefix is read again, because it may itself be too large to
  // suggest.
  if (digits > sign && enemy::ReadUnsigned(value.substr(0, digits), 10, number)) {
    return becomes + " is not a plain number; write " + Assignment(key, value.substr(0, digits)) +
           " (digits only)";
  }
  // A fresh object gives the mod's defaults for the example. The global settings would not do, as
  // the file's lines have already changed them.
  const enemy::EnemySettings defaults;
  const std::uint32_t example =
      std::string(key) == "warning_y" ? defaults.warning_y : defaults.warning_x;
  return becomes + " is not a number; write digits only, such as " +
         Assignment(key, std::to_string(example));
}

// The eight digits a player most likely meant by a colour written `value`, or "" when what
// was written does not tell: six digits RRGGBB and "#RGB" get alpha FF, eight digits with
// alpha 00 get alpha FF.
std::string MeantColour(const std::string& value, bool* hash, bool* quoted) {
  // The wrapping is peeled from the outside in: quotes first, then "#" or "0x". So "#f00" in
  // quotes becomes #f00, then f00, then F00, and ends as FFFF0000. Both flags are set before the
  // first return and hold even when the result is "".
  std::string digits = WithoutQuotes(value);
  *quoted = digits != value;
  *hash = !digits.empty() && digits[0] == '#';
  if (*hash) {
    digits.erase(0, 1);
  } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
  }
  // Checked before the lengths, so eight characters that are not all hex are never offered as a
  // colour.
  if (!AllDigits(digits, 16)) return "";
  digits = Upper(digits);
  // Alpha 00 is replaced because it would make the names invisible: 00FF0000 becomes FFFF0000. Any
  // other alpha, such as 80, is kept as a choice.
  if (digits.size() == 8) return digits.compare(0, 2, "00") == 0 ? "FF" + digits.substr(2) : digits;
  if (digits.size() == 6) return "FF" + digits;
  // Three digits count as the short form only behind a "#". Without it the text does not tell what
  // was meant.
  if (digits.size() == 3 && *hash) {
    // Each digit of the short form is doubled: #F80 becomes FF, FF, 88, 00.
    return std::string("FF") + digits[0] + digits[0] + digits[1] + digits[1] + digits[2] +
           digits[2];
  }
  return "";
}

// A colour that leaves the names invisible: one that did not read (it becomes 0), or one
// with alpha 00.
void ColourFinding(std::size_t n, const char* key, const std::string& value, std::uint32_t colour,
                   const char* whose, FileReport& report) {
  // Alpha is the top byte. Any alpha other than 00 is left without a finding, and a value that did
  // not read arrives here as 0, so this one test catches both cases.
  if ((colour >> 24) != 0) return;
  bool hash = false, quoted = false;
  const std::string meant = MeantColour(value, &hash, &quoted);
  // The words "opaque red" describe the default enemy_color that is printed just before them, so
  // the two must change together.
  const std::string example = "write eight hex digits such as " +
                              Hex(enemy::EnemySettings{}.enemy_color) +
                              " (opaque red: alpha FF, then red, green and blue)";
  const std::string fix = meant.empty() ? example : "write " + Assignment(key, meant);
  const std::string becomes = std::string(key) + " becomes " + Hex(colour);
  std::uint32_t read = 0;
  // Reading the value again tells a number with alpha 00 from text that gave no number. FF0000
  // reads as 00FF0000, so the player is told to write FFFF0000.
  if (enemy::ReadUnsigned(value, 16, read)) {
    report.Warn(n, becomes + ", which has alpha 00: the " + whose +
                       " names are invisible; a colour has eight digits, alpha first (FF for "
                       "opaque): " +
                       fix);
    return;
  }
  const std::string invisible = becomes + ", so the " + whose + " names are invisible: ";
  // Quotes are tried before "#", because `meant` already has both removed and one piece of advice
  // then mends both.
  if (quoted && !meant.empty()) {
    report.Warn(n, invisible + "the quotes make " + Quoted(WithoutQuotes(value)) +
                       " no number; remove the quotes: " + Assignment(key, meant));
  } else if (hash && !meant.empty()) {
    report.Warn(n,
                invisible + Quoted(value) + " is not a number (the \"#\" is not allowed); " + fix);
  } else if (AllDigits(WithoutQuotes(value), 16)) {
    report.Warn(n, invisible + Quoted(value) + " has " +
                       std::to_string(WithoutQuotes(value).size()) +
                       " digits, more than the eight of a colour; " + example);
  } else {
    report.Warn(n, invisible + "no number can be read from " + Quoted(value) + "; " + example);
  }
}

// Turns each line reading that enemy::ReadEnemySettings reports into findings while the file is
// being read, and remembers for each key which line set it last and to what. What depends on the
// final values, such as colours and positions, waits for ValueWarnings after the read.
class EnemyObserver final : public Traced<enemy::EnemySettingsObserver> {
 public:
  // Keeps only a reference, so the report must outlive the observer. CheckEnemy declares the
  // report first for that.
  explicit EnemyObserver(FileReport& report) : report_(report) {}

  void OnReading(const enemy::LineReading& reading) override {
    const std::size_t n = reading.number;
    // The reading comes without the untouched line, so it is taken from the trace. This relies on
    // the trace having recorded the line before OnReading is called for it.
    const std::string& raw = trace.lines.back();
    switch (reading.use) {
      case enemy::LineUse::kBlank:
        return;
      case enemy::LineUse::kComment:
        report_.Note(n, "a comment: skipped");
        return;
      case enemy::LineUse::kNoEquals:
        NoEquals(n, reading.text);
        return;
      case enemy::LineUse::kEmptyKey:
        report_.Warn(n,
                     "the line is skipped: nothing before \"=\"; write a key in front, such "
                     "as warning_x=");
        return;
      case enemy::LineUse::kEmptyValue:
        if (reading.key == "maps") {
          // Kept so that ValueWarnings can point at this line if the list is still empty at the
          // end. A later maps= line with names makes that second warning needless.
          empty_maps_line_ = n;
          report_.Warn(n, "an empty maps= is skipped: it does not clear the list of maps");
        } else {
          report_.Warn(n, "the line is skipped, the setting keeps its value: no value after " +
                              Quoted(reading.key + "="));
        }
        return;
      case enemy::LineUse::kUnknownKey:
        UnknownKey(n, reading.key, reading.value);
        return;
      case enemy::LineUse::kSet:
        Set(n, raw, reading);
        return;
    }
  }

  std::map<std::string, std::size_t> origins;  // key -> the line that set it last
  std::map<std::string, std::string> written;  // key -> the value that line wrote
  std::size_t empty_maps_line_ = 0;

 private:
  void NoEquals(std::size_t n, const std::string& text) {
    std::string fix = "a setting is written key=value";
    for (const enemy::SettingKey& setting : enemy::kSettingKeys) {
      const std::size_t length = std::strlen(setting.name);
      // Finds a key run together with its value: "warning_x100" gives the advice warning_x=100. A
      // line that is just the key has nothing to put after "=", so it keeps the general wording.
      if (text.size() > length && text.compare(0, length, setting.name) == 0) {
        fix = "write " + Assignment(setting.name, text.substr(length));
      }
    }
    report_.Warn(n, "the line is skipped: no \"=\" in " + Quoted(text) + "; " + fix);
  }

  void UnknownKey(std::size_t n, const std::string& key, const std::string& value) {
    std::string bare = key;
    // A byte-order mark can only open the file, and there it becomes part of the first key.
    // Without it the comparison below sees the key the player typed.
    if (n == 1 && StartsWith(bare, "\xEF\xBB\xBF")) bare.erase(0, 3);
    const enemy::SettingKey* nearest = nullptr;
    std::size_t distance = 0;
    for (const enemy::SettingKey& setting : enemy::kSettingKeys) {
      const std::size_t d = EditDistance(Lowered(bare), setting.name);
      // On a tie the key that comes first in enemy::kSettingKeys stays.
      if (nearest == nullptr || d < distance) {
        nearest = &setting;
        distance = d;
      }
    }
    if (distance == 0 && bare != key) return;  // the byte-order mark finding says it all
    const std::string skipped = "the line is skipped: unknown key " + Quoted(key);
    // The names were compared in lower case, so distance 0 for an unknown key means that only its
    // capitals are wrong.
    if (distance == 0) {
      report_.Warn(n, skipped + ": keys are lower case: " + Assignment(nearest->name, value));
      return;
    }
    // Near enough to be a slip: a third of the longer name at most.
    if (3 * distance <= std::max(bare.size(), std::strlen(nearest->name))) {
      // "waring_x" is one insertion away from warning_x, and 3 * 1 is within the 9 characters of
      // the longer name, so that key is suggested. A name further off gets the whole list of keys
      // instead.
      report_.Warn(n, skipped + "; write " + Assignment(nearest->name, value));
      return;
    }
    std::string keys;
    for (const enemy::SettingKey& setting : enemy::kSettingKeys) {
      keys += std::string(keys.empty() ? "" : ", ") + setting.name;
    }
    report_.Warn(n, skipped + "; the keys are " + keys);
  }

  void Set(std::size_t n, const std::string& raw, const enemy::LineReading& reading) {
    const enemy::SettingKey& key = *reading.setting;
    // Looked up before this line is stored, or the warning would name the line itself as the one
    // it overrides.
    const auto earlier = origins.find(key.name);
    if (earlier != origins.end()) {
      report_.Warn(n, std::string(key.name) + " is set again: this line overrides line " +
                          std::to_string(earlier->second));
    }
    origins[key.name] = n;
    // Stored together with the origin, which is what lets ValueWarnings fetch the value of any key
    // that has a line.
    written[key.name] = reading.value;
    if (reading.comment_cut) report_.Note(n, "the text from \"//\" on is a comment");

    // Blanks inside a name or value, before a comment.
    const std::string map_hint =
        key.kind == enemy::ValueKind::kMapList
            ? "; a map name cannot hold a blank: to list two maps, put a \",\" between them"
            : "";
    // With no comment on the line this is npos, and substr then takes the whole line. Blanks
    // within a comment change nothing and are not reported.
    const std::size_t comment = raw.find(enemy::kCommentStart);
    for (const std::string& word : SplitWords(raw.substr(0, comment), "=,")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      report_.Warn(n, "blanks are removed from inside " + Quoted(word) + ": it reads as " +
                          Quoted(joined) + map_hint);
    }

    switch (key.kind) {
      case enemy::ValueKind::kSwitch:
        Switch(n, key.name, reading.value);
        break;
      case enemy::ValueKind::kDecimal:
        // The number itself is judged later by PositionFinding, once it is known which line had
        // the last word.
        if (!reading.value_read) report_.Warn(n, NumberNotRead(key.name, reading.value));
        break;
      case enemy::ValueKind::kHex:  // judged on the value the file leaves, after every line
        break;
      case enemy::ValueKind::kMapList:
        Maps(n, reading.value);
        break;
    }
  }

  void Switch(std::size_t n, const char* key, const std::string& value) {
    // A word from either list did what it says, so there is nothing to tell.
    if (IsSwitchWord(value, true) || IsSwitchWord(value, false)) return;
    const std::string inner = WithoutQuotes(value);
    const std::string off = std::string(key) + " is off: ";
    // A quoted word for on, such as "true" in quotes, turns the switch off, the opposite of what
    // was meant. A quoted word for off gets no warning, as the switch is off either way.
    if (inner != value && IsSwitchWord(inner, true)) {
      report_.Warn(n, off + "the quotes make " + Quoted(inner) +
                          " read as off; remove the quotes: " + Assignment(key, inner));
    } else if (inner == value) {
      // The second word of each list serves as the sample, so changing the order of those lists
      // changes this advice.
      report_.Warn(n, off + Quoted(value) + " reads as off, only " + OnWords() +
                          " switch it on; write " + key + "=" + enemy::kSwitchOnWords[1] +
                          " to switch it on, or " + key + "=" + enemy::kSwitchOffWords[1]);
    }
  }

  // The names as the mod split them, against what the player most likely meant.
  void Maps(std::size_t n, const std::string& value) {
    // Read in the middle of the file, so this relies on the mod having stored the line's names
    // before it reports the line.
    const std::vector<std::string>& maps = enemy::g_enemySettings.maps;
    bool quotes = false, separators = false;
    std::string names;
    for (const std::string& map : maps) {
      const bool quoted = WithoutAnyQuotes(map) != map;
      const bool separated = map.find_first_of(kOtherMapSeparators) != std::string::npos;
      quotes = quotes || quoted;
      separators = separators || separated;
      if (quoted || separated) {
        names += (names.empty() ? "" : ", ") + (quoted ? GameText(map) : Quoted(map));
      }
      WarnWhenUtf8(n, map, "mod_enemy looks for a map named " + Quoted(map), "the map name",
                   report_);
    }
    if (!quotes && !separators) return;
    // Built from the whole value, not from the names with trouble, so the line to copy keeps every
    // map. With a;b in quotes it first becomes a;b and then a,b.
    std::string meant = WithoutAnyQuotes(value);
    for (char& c : meant) {
      if (std::strchr(kOtherMapSeparators, c) != nullptr) c = ',';
    }
    const bool one = maps.size() == 1;
    std::string why;
    if (quotes) why = one ? "the quotes are part of the name" : "the quotes are part of the names";
    if (separators) why += std::string(quotes ? ", and " : "") + "it splits the list at \",\" only";
    report_.Warn(n, std::string("mod_enemy reads ") + (one ? "one map named " : "the map names ") +
                        names + ": " + why + ", and no map has " +
                        (one ? "that name" : "such a name") + "; write " +
                        Assignment("maps", meant));
  }

  FileReport& report_;
};

// Where the game draws the warning picture along one axis: the mod stores the position
// unsigned, and the game takes it as a signed pixel position.
void PositionFinding(std::size_t n, const char* key, const std::string& value, std::uint32_t stored,
                     std::int64_t screen, std::int64_t size, const char* before_edge,
                     const char* after_edge, FileReport& report) {
  // Turns the stored number into the signed one the game uses: 4294967291 becomes -5. It is held
  // in 64 bits so that adding the picture's size to a position near 2147483647 cannot overflow.
  const std::int64_t at = static_cast<std::int32_t>(stored);
  const std::string axis = std::string(key) == "warning_x" ? "x" : "y";
  std::string drawn = "the warning picture is drawn at " + axis + " = " + std::to_string(at);
  const std::string screen_size =
      std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + " screen";
  // The largest position at which the whole picture still fits: for a picture 100 wide on 3840
  // pixels it is 3740.
  const std::string last = std::to_string(screen - size);
  if (at < 0) {
    const std::string reads = " (" + Quoted(value) + " reads as " + std::to_string(stored) +
                              ", which the game takes as " + std::to_string(at) + ")";
    const std::string fix = "; write a number from 0 up, such as " + std::string(key) + "=0";
    // Nothing is left on the screen once the far edge is at 0 or before. A picture 100 wide is
    // gone at -100, while at -99 one pixel shows and 99 are off.
    if (at + size <= 0) {
      report.Warn(n, drawn + ", " + before_edge + " the screen, and is not seen" + reads + fix);
    } else {
      report.Warn(n, drawn + ": its " + (axis == "x" ? "left " : "top ") + std::to_string(-at) +
                         " pixels are off the screen" + reads + fix);
    }
  } else if (at >= screen) {
    // Pixels run from 0 to screen - 1, so a picture starting at `screen` itself is already out of
    // sight.
    report.Warn(n, drawn + ", past the " + after_edge + " of a " + screen_size +
                       ": it is not seen; write a number up to " + last);
  } else if (at + size > screen) {
    // The overhang is what reaches beyond the edge: at 3800 a picture 100 wide ends at 3900, 60
    // pixels past 3840.
    report.Warn(n, drawn + ": its " + (axis == "x" ? "right " : "bottom ") +
                       std::to_string(at + size - screen) + " pixels are off a " + screen_size +
                       "; write a number up to " + last);
  }
}

// Judges the values the whole file leaves behind, so it must run after the read. A colour or
// position that a later line overrides gets no finding here, only the last one does.
void ValueWarnings(const EnemyObserver& observer, FileReport& report) {
  const enemy::EnemySettings& s = enemy::g_enemySettings;
  // Line numbers start at 1, so 0 can stand for a key that no line set. Such a key has the mod's
  // default, and the checks below pass over it.
  const auto line_of = [&observer](const char* key) {
    const auto found = observer.origins.find(key);
    return found == observer.origins.end() ? std::size_t{0} : found->second;
  };
  // map::at throws for a key that is not there, so call this only after line_of has given a line
  // for the same key.
  const auto written = [&observer](const char* key) { return observer.written.at(key); };
  if (line_of("enemy_color") != 0) {
    ColourFinding(line_of("enemy_color"), "enemy_color", written("enemy_color"), s.enemy_color,
                  "enemies'", report);
  }
  if (line_of("friend_color") != 0) {
    ColourFinding(line_of("friend_color"), "friend_color", written("friend_color"), s.friend_color,
                  "friends'", report);
  }
  if (line_of("warning_x") != 0) {
    PositionFinding(line_of("warning_x"), "warning_x", written("warning_x"), s.warning_x,
                    kScreenWidth, enemy_host::kWarningPictureWidth, "left of", "right edge",
                    report);
  }
  if (line_of("warning_y") != 0) {
    PositionFinding(line_of("warning_y"), "warning_y", written("warning_y"), s.warning_y,
                    kScreenHeight, enemy_host::kWarningPictureHeight, "above", "bottom edge",
                    report);
  }
  // Rebuilds the list without its empty names for the advice: a,,b is three names with an empty
  // one in the middle, and becomes a,b.
  std::string named;
  bool empty_name = false;
  for (const std::string& map : s.maps) {
    if (map.empty()) empty_name = true;
    if (!map.empty()) named += (named.empty() ? "" : ",") + map;
  }
  if (empty_name) {
    report.Warn(line_of("maps"),
                "maps holds an empty name (a comma at the start or two in a row): no map has "
                "that name; write " +
                    Assignment("maps", named));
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
  // The mod reads into one global object. Without this reset, values from an earlier read would
  // pass for the defaults of keys this file does not set.
  enemy::g_enemySettings = enemy::EnemySettings{};
  EnemyObserver observer(report);
  if (path.usable) enemy::ReadEnemySettings(path.path.c_str(), &observer);
  const bool read = FinishOpen(observer.trace, report);
  // Done even when the file could not be read: the report then lists the values the mod runs with,
  // each with origin 0.
  for (const enemy::SettingKey& key : enemy::kSettingKeys) {
    const auto origin = observer.origins.find(key.name);
    report.settings.push_back(
        Setting{key.name, ValueOf(key), origin == observer.origins.end() ? 0 : origin->second});
  }
  // The findings below are about what the file says, so they need a file that was read.
  if (!read) return report;
  AddTextModeFindings(observer.trace, "the first key, which is then not found", true, report);
  ValueWarnings(observer, report);
  return report;
}

std::string FirstListedMap(const std::string& folder) {
  const SettingsPath path = PathFor(enemy::kModName, enemy::kSettingsPathRule, folder);
  // This starts the global settings afresh and reads the file again, so whatever CheckEnemy left
  // there is replaced. No observer is passed, since only the names matter here.
  enemy::g_enemySettings = enemy::EnemySettings{};
  if (path.usable) enemy::ReadEnemySettings(path.path.c_str());
  for (const std::string& map : enemy::g_enemySettings.maps) {
    // Passes over the empty names that stray commas leave, so maps=,a gives "a".
    if (!map.empty()) return map;
  }
  // Empty both when no map is listed and when the file gave nothing to read. The caller cannot
  // tell the two apart from this.
  return std::string();
}

}  // namespace check
