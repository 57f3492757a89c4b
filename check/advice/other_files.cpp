/*
 * Recognizes a line that was written into the wrong settings file, and finds the control a
 * misspelled binding name stands for. A key is looked up in the key tables of the other mods, a
 * value is tried as a link, and a one-text line is searched for the power placeholder and the
 * clock's conversions. The lookups answer with an empty string when nothing matches, so callers
 * test for that before they build a sentence.
 */
#include "other_files.h"

#include "advice.h"
#include "clock_settings.h"
#include "file_trace.h"
#include "key_value_files.h"
#include "label_template.h"
#include "link_advice.h"
#include "link_table.h"
#include "modframe/settings_path.h"
#include "printable.h"
#include "report.h"

namespace check {

namespace {

std::string FileForSentence(const std::string& mod) {
  return PlayerModName(mod) + "'s file " + modframe::SettingsFileName(mod.c_str());
}

}  // namespace

std::string FileOfKey(const std::string& key, const std::string& own_mod) {
  for (const modframe::KeyValueFileView& file : KeyValueFiles()) {
    // A key of the mod's own file is in the right place, so that file must not be offered as the
    // destination.
    if (file.mod_name == own_mod) continue;
    for (const modframe::KeyInfo& info : file.keys) {
      if (key == info.name) return FileForSentence(file.mod_name);
    }
  }
  return std::string();
}

std::string ElsewhereAdvice(const std::string& key, const std::string& value,
                            const std::string& own_mod) {
  // A known key decides before the value is looked at: if another mod owns the key, the line is
  // never called a social binding, even when its value is a link.
  const std::string owner = FileOfKey(key, own_mod);
  if (!owner.empty()) {
    return Quoted(key) + " is a setting of " + owner + "; move the line into that file";
  }
  if (ReadLink(WithoutQuotes(value)).kind != LinkKind::kOther) {
    return "it reads as a social binding, a control's name and a link: bindings go into " +
           SocialFile();
  }
  return std::string();
}

std::string OneTextFileOf(const std::string& line, const std::string& own_mod) {
  // The placeholder is tested before the conversions, so a line holding both counts as a power
  // label. In the power mod's own file it ends the search with an empty result, even if "%H" is in
  // the line too.
  if (line.find(power_mod::kPlaceholder) != std::string::npos) {
    return own_mod == power_mod::kModName
               ? std::string()
               : "the power label, the first line of " + FileForSentence(power_mod::kModName);
  }
  for (const char* conversion : {"%H", "%M", "%S", "%I"}) {
    if (line.find(conversion) != std::string::npos && own_mod != clock_mod::kModName) {
      return "a clock format, the first line of " + FileForSentence(clock_mod::kModName);
    }
  }
  return std::string();
}

std::string SocialFile() {
  return FileForSentence(social_mod::kModName);
}

const std::vector<std::string>& KnownControls() {
  static const std::vector<std::string> controls = {"btnHomePage", "btnForum", "btnDiscord"};
  return controls;
}

bool IsKnownControl(const std::string& folded) {
  // Only the list's side is lowered here, so a name passed in with capitals would never match.
  for (const std::string& control : KnownControls()) {
    if (Lowered(control) == folded) return true;
  }
  return false;
}

std::string NearestKnownControl(const std::string& folded) {
  if (folded.empty() || IsKnownControl(folded)) return std::string();
  for (const std::string& control : KnownControls()) {
    const std::string lowered = Lowered(control);
    const std::string caption = lowered.substr(3);  // without "btn"
    const std::size_t slips = EditDistance(folded, lowered);
    // At least four characters are needed because "btn" alone starts every control in the list and
    // would always give the first one.
    const bool prefix = folded.size() >= 4 && (StartsWith(lowered, folded.c_str()) ||
                                               StartsWith(folded, lowered.c_str()));
    // Up to a third of the name may be wrong: "btnforum" has 8 letters, so 2 slips pass (6 <= 8)
    // and 3 do not (9 > 8). The caption "forum" allows only 1. The first control in list order
    // that passes wins, not the closest one.
    if (prefix || folded == caption || 3 * slips <= lowered.size() ||
        3 * EditDistance(folded, caption) <= caption.size()) {
      return control;
    }
  }
  return std::string();
}

std::string KnownControlList() {
  return ListForSentence(KnownControls());
}

}  // namespace check
