/*
 * Splits a line that holds more than one setting into lines of one setting each, by two separate
 * routes. SettingsOnOneLine looks for further known keys with their "=" behind the first one and
 * cuts the line there. PositionUnderOneKey takes a single made-up key such as "warning_pos" with
 * two numbers and spreads them over the real x and y keys. Both return an empty list unless every
 * piece is usable, so a caller never gets half a repair.
 */
#include "several_settings.h"

#include <cctype>
#include <cstring>

#include "file_trace.h"
#include "modframe/text.h"

namespace check {

namespace {

bool IsBlank(char c) {
  return modframe::IsCWhitespace(static_cast<unsigned char>(c));
}

// The key of `keys` that starts `raw` at `at`, followed by blanks and "=", or null.
const modframe::KeyInfo* KeyAt(const std::string& raw, std::size_t at,
                               const std::vector<modframe::KeyInfo>& keys) {
  for (const modframe::KeyInfo& key : keys) {
    const std::size_t length = std::strlen(key.name);
    // Keys are compared with their case as written. `at` must not lie beyond the end of `raw`,
    // because compare throws there.
    if (raw.compare(at, length, key.name) != 0) continue;
    std::size_t after = at + length;
    while (after < raw.size() && IsBlank(raw[after])) ++after;
    // Asking for the "=" keeps a key that is only the start of a longer name from matching, and
    // lets the loop go on to the longer one.
    if (after < raw.size() && raw[after] == modframe::kKeySeparator) return &key;
  }
  return nullptr;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  while (!text.empty() && IsBlank(text.front())) text.erase(0, 1);
  return text;
}

// True when `piece` ("key = value") has something after its "=".
bool HasValue(const std::string& piece) {
  // The piece must hold a separator, which KeyAt has already made sure of for each start.
  std::string value = piece.substr(piece.find(modframe::kKeySeparator) + 1);
  modframe::RemoveWhitespace(value);
  return !value.empty();
}

}  // namespace

std::vector<std::string> SettingsOnOneLine(const std::string& raw,
                                           const std::vector<modframe::KeyInfo>& keys) {
  std::size_t first = 0;
  while (first < raw.size() && IsBlank(raw[first])) ++first;
  const modframe::KeyInfo* key = KeyAt(raw, first, keys);
  // A text value may hold anything, "=" among it; a lone carriage return has its own finding.
  if (key == nullptr || key->kind == modframe::KeyKind::kText ||
      raw.find('\r') != std::string::npos) {
    return {};
  }
  std::vector<std::size_t> starts = {first};
  for (std::size_t i = first + 1; i < raw.size(); ++i) {
    const char before = raw[i - 1];
    // A key counts only after a blank, "," or ";", so the tail of a longer word is not taken for a
    // key of its own.
    if (!IsBlank(before) && before != ',' && before != ';') continue;
    if (IsBlank(raw[i]) || KeyAt(raw, i, keys) == nullptr) continue;
    starts.push_back(i);
  }
  if (starts.size() < 2) return {};
  std::vector<std::string> pieces;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // Each piece runs up to the next start, the last one to the end of the line. With keys "a" and
    // "b", "a=1, b=2" starts at 0 and 5; the first piece "a=1," loses its comma and leaves "a=1"
    // and "b=2".
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : raw.size();
    std::string piece = Trimmed(raw.substr(starts[k], end - starts[k]));
    // The "," or ";" that stood between two settings belongs to neither.
    if (k + 1 < starts.size() && !piece.empty() && (piece.back() == ',' || piece.back() == ';')) {
      piece = Trimmed(piece.substr(0, piece.size() - 1));
    }
    // One setting without a value, as in "a= b=2", gives up the whole split.
    if (!HasValue(piece)) return {};
    pieces.push_back(piece);
  }
  return pieces;
}

std::vector<std::string> PositionUnderOneKey(const std::string& key, const std::string& raw_value,
                                             const std::vector<modframe::KeyInfo>& keys) {
  static constexpr const char* kPositionWords[] = {"pos", "position", "xy", "coords"};
  for (const modframe::KeyInfo& x : keys) {
    if (x.shown != modframe::Shown::kScreenX) continue;
    for (const modframe::KeyInfo& y : keys) {
      // The x and y keys must belong to the same item, or the two numbers would be spread over
      // different things on the screen.
      if (y.shown != modframe::Shown::kScreenY || std::strcmp(x.item, y.item) != 0) continue;
      // "warning_x" and "warning_y": the front they share, "warning_".
      const std::string x_name = x.name, y_name = y.name;
      std::size_t common = 0;
      while (common < x_name.size() && common < y_name.size() && x_name[common] == y_name[common]) {
        ++common;
      }
      const std::string front = x_name.substr(0, common);
      // The names may differ only in their final letter, and a bare "x" and "y" share no front, so
      // they are passed over.
      if (common == 0 || x_name.substr(common) != "x" || y_name.substr(common) != "y") continue;
      const std::string lowered = Lowered(key);
      bool named = false;
      // The player's key is lowered but the front is not, so "Warning_Pos" matches the front
      // "warning_" with "pos".
      for (const char* word : kPositionWords) named = named || lowered == front + word;
      if (!named) continue;
      // Two whole numbers between one separator.
      const std::string value = Trimmed(raw_value);
      std::size_t i = 0;
      while (i < value.size() && std::isdigit(static_cast<unsigned char>(value[i]))) ++i;
      const std::string first = value.substr(0, i);
      std::size_t between = i;
      while (between < value.size() && IsBlank(value[between])) ++between;
      // At most one separator is skipped, with blanks allowed around it: "100, 200", "100x200" and
      // "100 200" all give 100 and 200, while "100,,200" leaves ",200" and fails the digit test
      // below.
      if (between < value.size() && std::strchr(",;xX", value[between]) != nullptr) ++between;
      const std::string second = Trimmed(value.substr(between));
      bool digits = !first.empty() && !second.empty() && between > i;
      for (char c : second) digits = digits && std::isdigit(static_cast<unsigned char>(c));
      // The key did name this pair, so a value that is not two unsigned whole numbers, such as
      // "-5,3", ends the search instead of trying other pairs.
      if (!digits) return {};
      return {x_name + "=" + first, y_name + "=" + second};
    }
  }
  return {};
}

}  // namespace check
