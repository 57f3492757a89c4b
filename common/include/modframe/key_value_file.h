// A key=value settings file, described once next to its mod's settings record.
//
// A mod declares each key (name, kind, the field of its record that holds the value, how the
// game shows the value) in one table, and one KeyValueFile names the mod and that table. The
// mod reads its file with ReadKeyValueFile; vornik-check, its preview and the tests take the
// keys, the markers and the file's name from the same declaration.
//
// The rule of every such file: all whitespace is dropped wherever it stands, "//" starts a
// comment, the key ends at the first "=", lines it cannot use are skipped, keys that are in no
// entry are ignored, a value that does not parse still gives a defined value (off or 0), and a
// later line for a key overrides an earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "modframe/frame.h"
#include "modframe/settings_file.h"
#include "modframe/settings_listener.h"
#include "modframe/text.h"

namespace modframe {

// What starts a comment: the rest of the line is not read.
inline constexpr char kCommentStart[] = "//";
// Between the key and its value.
inline constexpr char kKeySeparator = '=';
// Between the entries of a list value.
inline constexpr char kListSeparator = ',';
// A switch reads as on for these words (in any case of the letters), as off for every other
// text. The off words are what players write for off; they read as off like any other text.
inline constexpr const char* kSwitchOnWords[] = {"1", "true", "yes"};
inline constexpr const char* kSwitchOffWords[] = {"0", "false", "no", "off"};

// How a value is read.
enum class KeyKind : unsigned char {
  kSwitch,   // bool: on for a switch-on word
  kDecimal,  // 32-bit unsigned, strtoul in base 10
  kHex,      // 32-bit unsigned, strtoul in base 16
  kList,     // texts split at ","
  kText,     // the value as it stands
};

// How the game shows a value, so that a program can show and judge it as the player sees it.
enum class Shown : unsigned char {
  kPlain,    // as it reads
  kColour,   // a kHex 0xAARRGGBB colour
  kScreenX,  // a kDecimal screen x at which something `extent` pixels wide is drawn
  kScreenY,  // a kDecimal screen y at which something `extent` pixels high is drawn
};

// A key as any program sees it, without the record.
struct KeyInfo {
  const char* name;
  KeyKind kind;
  Shown shown;
  unsigned extent;  // kScreenX, kScreenY: the width or height drawn
  // What the value is about, in the player's words: kList what one entry names ("map"),
  // kScreenX and kScreenY what is drawn there ("warning picture"), kColour what it colours
  // ("enemies' names"); null otherwise.
  const char* item;
  bool required;  // kList: the mod does nothing while the list is empty
};

// A key of the record `Settings`: the field that holds its value, by kind.
template <typename Settings>
struct Key : KeyInfo {
  bool Settings::*on = nullptr;
  std::uint32_t Settings::*number = nullptr;
  std::vector<std::string> Settings::*list = nullptr;
  std::string Settings::*text = nullptr;
};

template <typename S>
constexpr Key<S> SwitchKey(const char* name, bool S::*field) {
  Key<S> key{{name, KeyKind::kSwitch, Shown::kPlain, 0, nullptr, false}};
  key.on = field;
  return key;
}

// A key whose value is a number of `kind` (kDecimal or kHex), shown as `shown` says.
template <typename S>
constexpr Key<S> NumberKey(const char* name, KeyKind kind, std::uint32_t S::*field,
                           Shown shown = Shown::kPlain, unsigned extent = 0,
                           const char* item = nullptr) {
  Key<S> key{{name, kind, shown, extent, item, false}};
  key.number = field;
  return key;
}

template <typename S>
constexpr Key<S> DecimalKey(const char* name, std::uint32_t S::*field) {
  return NumberKey(name, KeyKind::kDecimal, field);
}

// A screen position (`shown` kScreenX or kScreenY) at which `item`, `extent` pixels wide or
// high, is drawn.
template <typename S>
constexpr Key<S> ScreenKey(const char* name, std::uint32_t S::*field, Shown shown, unsigned extent,
                           const char* item) {
  return NumberKey(name, KeyKind::kDecimal, field, shown, extent, item);
}

template <typename S>
constexpr Key<S> HexKey(const char* name, std::uint32_t S::*field) {
  return NumberKey(name, KeyKind::kHex, field);
}

// A 0xAARRGGBB colour with which the game draws `item`.
template <typename S>
constexpr Key<S> ColourKey(const char* name, std::uint32_t S::*field, const char* item) {
  return NumberKey(name, KeyKind::kHex, field, Shown::kColour, 0, item);
}

// `item` names what one entry is; `required`: the mod does nothing while the list is empty.
template <typename S>
constexpr Key<S> ListKey(const char* name, std::vector<std::string> S::*field,
                         const char* item = "entry", bool required = false) {
  Key<S> key{{name, KeyKind::kList, Shown::kPlain, 0, item, required}};
  key.list = field;
  return key;
}

template <typename S>
constexpr Key<S> TextKey(const char* name, std::string S::*field) {
  Key<S> key{{name, KeyKind::kText, Shown::kPlain, 0, nullptr, false}};
  key.text = field;
  return key;
}

// A mod's key=value file: the mod's name (the file is SettingsFileName of it), how its path
// is formatted, and its keys.
template <typename Settings>
struct KeyValueFile {
  using Record = Settings;
  const char* mod_name;
  SettingsPathRule path_rule;
  const Key<Settings>* keys;
  std::size_t key_count;

  const Key<Settings>* begin() const { return keys; }
  const Key<Settings>* end() const { return keys + key_count; }
};

template <typename S, std::size_t N>
constexpr KeyValueFile<S> DeclareKeyValueFile(const char* mod_name, SettingsPathRule rule,
                                              const Key<S> (&keys)[N]) {
  return KeyValueFile<S>{mod_name, rule, keys, N};
}

// True for "1", "true" and "yes" in any case of the letters A to Z; false for everything else.
bool ParseBool(std::string text);

// A number as strtoul reads the whole text in `base` (10 or 16): optional leading whitespace,
// an optional sign (minus negates modulo 2^32), in base 16 an optional 0x or 0X, then digits.
struct NumberRead {
  std::uint32_t value = 0;  // 0 unless `how` is kWhole
  ValueReading how = ValueReading::kWhole;
  std::size_t stopped_at = 0;  // kStopped: the first character that is no digit
};
NumberRead ReadNumber(const std::string& text, int base);

// The pieces of `value` between ",", left to right, into `list` (emptied first, keeping its
// room). A leading comma and two in a row give an empty piece; a trailing one gives none.
void SplitList(const std::string& value, std::vector<std::string>& list);

namespace key_value_detail {

struct NoLines {};

// What a line is, its whitespace gone and a comment after the setting cut off: blank, a
// comment (`comment` first), or by its "=" at `equals`; kUnknownKey stands for a key with a
// value, which the caller looks up.
inline ReadingKind LineKind(const std::string& line, bool comment, std::size_t equals) {
  if (line.empty()) return ReadingKind::kBlank;
  if (comment) return ReadingKind::kComment;
  if (equals == std::string::npos) return ReadingKind::kNoSeparator;
  if (equals == 0) return ReadingKind::kEmptyKey;
  if (equals + 1 == line.size()) return ReadingKind::kEmptyValue;
  return ReadingKind::kUnknownKey;
}

// Stores the value into the key's field; says how the value read.
template <typename S>
NumberRead Store(const Key<S>& key, const std::string& value, S& settings) {
  NumberRead read;
  switch (key.kind) {
    case KeyKind::kSwitch:
      settings.*key.on = ParseBool(value);
      read.how = settings.*key.on ? ValueReading::kSwitchOn : ValueReading::kSwitchOff;
      break;
    case KeyKind::kDecimal:
    case KeyKind::kHex:
      read = ReadNumber(value, key.kind == KeyKind::kHex ? 16 : 10);
      settings.*key.number = read.value;
      break;
    case KeyKind::kList:
      SplitList(value, settings.*key.list);
      break;
    case KeyKind::kText:
      settings.*key.text = value;
      break;
  }
  return read;
}

}  // namespace key_value_detail

// The record after the file at `path` is read over `settings`: each line that names a key sets
// that key's field, so keys the file does not name keep the value they had. A file that cannot
// be opened gives `settings` unchanged. Every step is one pass over the line, so a file of any
// shape is read in time linear in its size.
template <typename S, typename Listener>
S ReadKeyValueFile(const KeyValueFile<S>& declared, const char* path, S settings,
                   Listener& listener) {
  // Built afresh for every read: the table the keys are looked up in.
  std::map<std::string, const Key<S>*> table;
  for (const Key<S>& key : declared) table.emplace(key.name, &key);
  // Listening only: the line that set each key last.
  std::conditional_t<Listener::kListens, std::vector<std::size_t>, key_value_detail::NoLines>
      set_on{};
  if constexpr (Listener::kListens) set_on.assign(declared.key_count, 0);

  SettingsFile file(path, listener.file_observer());
  if (!file.is_open()) return settings;
  std::string line;
  for (std::size_t number = 1; file.ReadLine(line); ++number) {
    Reading told;
    told.line = number;
    RemoveWhitespace(line);
    const std::size_t comment = line.find(kCommentStart);
    if (comment != std::string::npos && comment != 0) {
      line.resize(comment);
      if constexpr (Listener::kListens) {
        told.kind = ReadingKind::kCommentCut;
        told.text = line;
        told.count = comment;
        listener.Tell(told);
      }
    }
    const std::size_t equals = line.find(kKeySeparator);
    told.kind = key_value_detail::LineKind(line, comment == 0, equals);
    const Key<S>* key = nullptr;
    if (told.kind == ReadingKind::kUnknownKey) {
      const auto found = table.find(line.substr(0, equals));
      if (found != table.end()) key = found->second;
    }
    if constexpr (Listener::kListens) {
      if (told.kind != ReadingKind::kBlank) told.text = line;
      if (told.kind != ReadingKind::kBlank && told.kind != ReadingKind::kComment &&
          equals != std::string::npos) {
        told.key = std::string_view(line).substr(0, equals);
        told.value = std::string_view(line).substr(equals + 1);
      }
    }
    // Every line the reader cannot use is skipped, and told once.
    if (key == nullptr) {
      if constexpr (Listener::kListens) listener.Tell(told);
      continue;
    }
    const NumberRead read = key_value_detail::Store(*key, line.substr(equals + 1), settings);
    if constexpr (Listener::kListens) {
      told.key_index = static_cast<int>(key - declared.keys);
      std::size_t& last = set_on[static_cast<std::size_t>(told.key_index)];
      if (last != 0) {
        told.kind = ReadingKind::kOverride;
        told.earlier = last;
        listener.Tell(told);
      }
      last = number;
      told.kind = ReadingKind::kSet;
      told.value_reading = read.how;
      told.count = read.stopped_at;
      listener.Tell(told);
    }
  }
  return settings;
}

template <typename S>
S ReadKeyValueFile(const KeyValueFile<S>& declared, const char* path, S settings) {
  NoListener none;
  return ReadKeyValueFile(declared, path, std::move(settings), none);
}

// One key's value, whatever its kind, as a program shows it.
struct KeyValue {
  bool on = false;
  std::uint32_t number = 0;
  std::vector<std::string> list;
  std::string text;
};

template <typename S>
KeyValue ValueOf(const Key<S>& key, const S& settings) {
  KeyValue value;
  if (key.on != nullptr) value.on = settings.*key.on;
  if (key.number != nullptr) value.number = settings.*key.number;
  if (key.list != nullptr) value.list = settings.*key.list;
  if (key.text != nullptr) value.text = settings.*key.text;
  return value;
}

// A declared file seen without its record: what vornik-check holds of every key=value mod.
struct KeyValueFileView {
  const char* mod_name;
  SettingsPathRule path_rule;
  std::vector<KeyInfo> keys;
  // Each key's value in the built-in defaults, in key order.
  std::vector<KeyValue> (*defaults)();
  // Each key's value after the mod's reading of the file at `path` over the defaults, in key
  // order, telling `listener`.
  std::vector<KeyValue> (*read)(const char* path, SettingsListener& listener);
};

namespace key_value_detail {

template <typename S>
std::vector<KeyValue> ValuesOf(const KeyValueFile<S>& declared, const S& settings) {
  std::vector<KeyValue> values;
  for (const Key<S>& key : declared) values.push_back(ValueOf(key, settings));
  return values;
}

}  // namespace key_value_detail

// The view of a declared file (a constant with linkage, such as an inline constexpr).
template <const auto& Declared>
KeyValueFileView ViewOf() {
  using S = typename std::remove_cv_t<std::remove_reference_t<decltype(Declared)>>::Record;
  KeyValueFileView view{Declared.mod_name, Declared.path_rule, {}, nullptr, nullptr};
  for (const Key<S>& key : Declared) view.keys.push_back(key);
  view.defaults = [] { return key_value_detail::ValuesOf(Declared, S{}); };
  view.read = [](const char* path, SettingsListener& listener) {
    return key_value_detail::ValuesOf(Declared, ReadKeyValueFile(Declared, path, S{}, listener));
  };
  return view;
}

}  // namespace modframe
