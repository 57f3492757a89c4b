// The power label's wording: the first line of the settings file turned into a printf format
// that takes exactly one int, the power.
#pragma once

#include <cstddef>
#include <string>

#include "modframe/frame.h"
#include "modframe/settings_file.h"
#include "modframe/settings_listener.h"

namespace power_mod {

inline constexpr char kModName[] = "vornik.mod.power";
// The path is cut to fit its buffer and opened as it is.
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kCutTo259;

// A label holds at most 31 characters and the NUL.
inline constexpr std::size_t kLabelSize = 32;

// What the user writes where the number is to stand, and what takes its place.
inline constexpr char kPlaceholder[] = "{:power:}";
inline constexpr char kConversion[] = "%d";
// Blanks cut from both ends of the line.
inline constexpr char kTrimSet[] = " \t";

// A copy of `text` without its leading and trailing bytes that are in `set`.
std::string TrimSpaces(const std::string& text, const char* set);

// Every "%" doubled, so the text prints as itself. One pass, linear in the length.
std::string DoublePercentSigns(const std::string& text);

// The LabelTemplate for a first line: trimmed of kTrimSet, every "%" doubled, and the first
// placeholder replaced by "%d" (later ones stay text). The result holds at most one
// conversion, "%d", and every other "%" is half of a "%%" pair, so formatting it with one int
// is well-formed whatever the line says.
std::string LabelTemplateFromLine(const std::string& line);

// The LabelTemplate from the first line of the settings file at `path`; "%d" when the file
// cannot be opened. Only the first line is read.
std::string ReadLabelTemplate(const char* path);

// The shortest front of `label_template` (whole "%%", "%d" and single-character pieces) that
// prints at least `shown` characters for any value: what follows could only land beyond a
// label of `shown` characters, so the label is the same without it, and a huge first line no
// longer costs formatting time on every draw. Requires the LabelTemplate's invariant.
std::string DropUnshownTail(const std::string& label_template, std::size_t shown);

// What the mod keeps to draw with: the LabelTemplate of the file at `path` without the tail no
// label of kLabelSize bytes can show.
std::string ReadDrawnTemplate(const char* path);

// The same reading, telling `listener` every decision: the first line, blanks trimmed from its
// ends, and the tail no label shows.
template <typename Listener>
std::string ReadDrawnTemplate(const char* path, Listener& listener) {
  // Without a file the label is the bare placeholder, which trimming and doubling leave as it is.
  std::string line = kPlaceholder;
  [[maybe_unused]] const bool opened =
      modframe::ReadFirstLine(path, line, listener.file_observer());
  const std::string label_template = LabelTemplateFromLine(line);
  std::string drawn = DropUnshownTail(label_template, kLabelSize - 1);
  if constexpr (Listener::kListens) {
    modframe::Reading told;
    told.line = 1;
    told.text = line;
    if (opened) {
      told.kind = modframe::ReadingKind::kFirstLine;
      listener.Tell(told);
      if (TrimSpaces(line, kTrimSet).size() != line.size()) {
        told.kind = modframe::ReadingKind::kTrimmed;
        listener.Tell(told);
      }
    }
    if (drawn.size() != label_template.size()) {
      told.kind = modframe::ReadingKind::kCutAtLimit;
      told.count = drawn.size();
      listener.Tell(told);
    }
  }
  return drawn;
}

}  // namespace power_mod
