// mod_power's file: the first line is the label's wording with {:power:} for the number.
#include <climits>
#include <cstring>
#include <string>

#include "checks.h"
#include "file_trace.h"
#include "label_template.h"
#include "label_text.h"
#include "printable.h"

namespace check {

namespace {

// Formats into a buffer of the mod's own label size, so the sample is subject to the same length
// limit as a label.
std::string Label(const std::string& drawn_template, int power) {
  char label[power_mod::kLabelSize];
  power_mod::FormatLabelText(label, sizeof label, drawn_template.c_str(), power);
  return label;
}

}  // namespace

FileReport CheckPower(const std::string& folder) {
  const SettingsPath path = PathFor(power_mod::kModName, power_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(power_mod::kModName, path);
  Traced<modframe::SettingsFileObserver> observer;
  const std::string label_template = power_mod::ReadLabelTemplate(path.path.c_str(), &observer);
  // One character of the label's size goes to the terminating zero, hence the - 1.
  const std::string drawn = power_mod::DropUnshownTail(label_template, power_mod::kLabelSize - 1);
  // The observer fills its trace during the read above, so the outcome can be taken from it only
  // now.
  const bool read = FinishOpen(observer.trace, report);
  const std::string line = read && !observer.trace.lines.empty() ? observer.trace.lines[0] : "";
  const std::size_t origin = read ? 1 : 0;

  report.settings.push_back(
      Setting{"label", Printable(read ? line : std::string(power_mod::kPlaceholder)), origin});
  const std::string sample = Label(drawn, kSamplePower);
  report.settings.push_back(
      Setting{"label for " + std::to_string(kSamplePower), Printable(sample), origin});
  if (!read) return report;

  AddTextModeFindings(observer.trace, "the label, and shows it in every label", false, report);
  // A line made up of nothing but trimmed characters counts as empty too. Returning here keeps the
  // warning about a missing placeholder from being added to this one.
  if (power_mod::TrimSpaces(line, power_mod::kTrimSet).empty()) {
    report.Warn(1, "the first line is empty: every label is an empty text");
    return report;
  }
  const std::size_t placeholder = line.find(power_mod::kPlaceholder);
  if (placeholder == std::string::npos) {
    std::string hint;
    // The search above is case-sensitive. For "HP {:Power:}" it finds nothing, but the lowered
    // copy "hp {:power:}" does match, so the hint about lower case is added.
    if (Lowered(line).find(power_mod::kPlaceholder) != std::string::npos) {
      hint = "; the placeholder is written in lower case";
    }
    report.Warn(1, std::string("the label holds no ") + power_mod::kPlaceholder +
                       ": it shows no number" + hint);
  } else if (line.find(power_mod::kPlaceholder, placeholder + 1) != std::string::npos) {
    // The second search starts one character after the start of the first match: in
    // "{:power:}/{:power:}" the first is at 0, and searching from 1 finds the other at 10.
    report.Warn(1, std::string("only the first ") + power_mod::kPlaceholder +
                       " is replaced: a second one is shown as text");
  }
  // The widest number a label can hold decides whether it is cut.
  char wide[power_mod::kLabelSize];
  // INT_MIN is the widest int because of its minus sign: -2147483648 takes 11 characters. The full
  // template is used here, not the shortened one, and the result is the length before cutting.
  // With 20 other characters the label is 31 long and fits; with 21 it is 32 and the warning
  // appears.
  const int longest =
      power_mod::FormatLabelText(wide, sizeof wide, label_template.c_str(), INT_MIN);
  if (longest > static_cast<int>(power_mod::kLabelSize - 1)) {
    report.Warn(1, "the label can be " + std::to_string(longest) +
                       " characters long: it is cut at 31 (for " + std::to_string(INT_MIN) + ": " +
                       Quoted(Printable(wide)) + ")");
  }
  return report;
}

}  // namespace check
