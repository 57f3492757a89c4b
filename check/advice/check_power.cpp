// mod_power's file: the first line is the label's wording with {:power:} for the number.
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "advice.h"
#include "checks.h"
#include "file_trace.h"
#include "label_template.h"
#include "label_text.h"
#include "pasted_text.h"
#include "printable.h"

namespace check {

namespace {

// The buffer has the size kLabelSize, so the returned text is already cut the way WarnWhenCut
// describes it. Samples built here can therefore be quoted as what the label reads.
std::string Label(const std::string& drawn_template, int power) {
  char label[power_mod::kLabelSize];
  power_mod::FormatLabelText(label, sizeof label, drawn_template.c_str(), power);
  return label;
}

// Where `text` holds a word in brackets, braces or percent signs that names the power
// ("{power}", "[POWER]", "%power%", "{:power}"): its place and length; npos when none.
std::pair<std::size_t, std::size_t> PlaceholderMeant(const std::string& text) {
  // Places found in the lowered copy are used by the caller on its own text, so Lowered has to
  // keep the length unchanged.
  const std::string lowered = Lowered(text);
  for (std::size_t at = lowered.find("power"); at != std::string::npos;
       at = lowered.find("power", at + 1)) {
    std::size_t begin = at, end = at + 5;
    while (begin > 0 && std::strchr("{[(<%:", lowered[begin - 1]) != nullptr) --begin;
    while (end < lowered.size() && std::strchr("}])>%:", lowered[end]) != nullptr) ++end;
    // At least one mark is needed on both sides, though the two need not match. "{power}" has the
    // word at 1 and gives place 0, length 7; a bare "power" or "(power" is passed over and the
    // search goes on behind it.
    if (begin < at && end > at + 5) return {begin, end - begin};
  }
  return {std::string::npos, 0};
}

void WarnNoPlaceholder(const std::string& trimmed, const std::string& sample, FileReport& report) {
  const std::string what = "every label reads " + Quoted(sample) + ", without the number: the " +
                           "line holds no " + power_mod::kPlaceholder + "; ";
  // Wrong case is tried before PlaceholderMeant, which would also accept "{:POWER:}" but would
  // then advise adding colons that are already there.
  const std::size_t lowered = Lowered(trimmed).find(power_mod::kPlaceholder);
  std::string fixed = trimmed;
  if (lowered != std::string::npos) {
    fixed.replace(lowered, std::strlen(power_mod::kPlaceholder), power_mod::kPlaceholder);
    FixLine(report.Warn(FindingKind::kNoPlaceholder, 1,
                        what + "write the placeholder in lower case: " + GameText(fixed)),
            fixed);
    return;
  }
  // A near miss is replaced where it stands, marks included: "[POWER] points" becomes "{:power:}
  // points".
  const auto [at, length] = PlaceholderMeant(trimmed);
  if (at != std::string::npos) {
    fixed.replace(at, length, power_mod::kPlaceholder);
    FixLine(report.Warn(FindingKind::kNoPlaceholder, 1,
                        what + "the placeholder is written " + power_mod::kPlaceholder +
                            ", with the colons: " + GameText(fixed)),
            fixed);
    return;
  }
  // Nothing in the line resembles the placeholder, so the suggestion puts it at the end:
  // "Strength" becomes "Strength {:power:}".
  fixed += std::string(" ") + power_mod::kPlaceholder;
  FixLine(report.Warn(FindingKind::kNoPlaceholder, 1,
                      what + "write " + power_mod::kPlaceholder +
                          " where the number goes, such as " + GameText(fixed)),
          fixed);
}
// A label is cut after kLabelSize - 1 characters. Says what the cut takes (the number for the
// sample power, digits of long numbers, or only the end) and how many characters to remove so
// that the widest number fits.
void WarnWhenCut(const std::string& trimmed, const std::string& label_template,
                 const std::string& sample, FileReport& report) {
  const std::size_t shown = power_mod::kLabelSize - 1;
  char widest[power_mod::kLabelSize];
  // INT_MIN gives the longest text an int can have, 11 characters with a 32-bit int. The result is
  // used as the length of the whole label before the cut, so it can be larger than the buffer.
  const auto longest = static_cast<std::size_t>(
      power_mod::FormatLabelText(widest, sizeof widest, label_template.c_str(), INT_MIN));
  if (longest <= shown) return;
  const std::string cut = "every label is cut to " + std::to_string(shown) + " characters";
  const std::string remove = "; remove " + std::to_string(longest - shown) + " characters";
  const std::size_t before = trimmed.find(power_mod::kPlaceholder);
  // Without a placeholder the number plays no part, and one sample stands for every label.
  if (before == std::string::npos) {
    report.Warn(FindingKind::kCutAtLimit, 1, cut + ": it reads " + Quoted(sample) + remove);
    return;
  }
  const std::string lowest = std::to_string(INT_MIN);
  const std::string sample_number = std::to_string(kSamplePower);
  const std::string for_lowest = "for " + lowest + " it reads " + Quoted(widest);
  // The branches run from the worst loss to the mildest, and each relies on the earlier ones
  // having failed. If `shown` were 31, a number starting at 28 would lose a digit of "1500" (28 +
  // 4 = 32), and one starting at 31 would not show at all.
  if (before + sample_number.size() > shown) {
    report.Warn(FindingKind::kCutAtLimit, 1,
                cut + ": for " + sample_number + " it reads " + Quoted(sample) +
                    (before >= shown ? ", without the number" : ", with the number cut") + remove +
                    " so that every number fits");
  } else if (before + lowest.size() > shown) {
    // The sample number fits but the lowest one does not. With 31 shown and the number at 22,
    // there is room for 9 characters, so "-2147483648" loses two.
    report.Warn(FindingKind::kCutAtLimit, 1,
                cut + ": a number longer than " + std::to_string(shown - before) +
                    " characters loses digits (" + for_lowest + ")" + remove +
                    " so that every number fits");
  } else if (const std::size_t after = longest - before - lowest.size();
             before + sample_number.size() + after > shown) {
    // `after` is the text behind the number. With 31 shown, 10 characters before and 18 after, the
    // sample needs 10 + 4 + 18 = 32 and already loses its end.
    report.Warn(FindingKind::kCutAtLimit, 1,
                cut + ": for " + sample_number + " it reads " + Quoted(sample) +
                    ", without its end" + remove + " so that every label is whole");
  } else {
    // The sample label is whole here, so before + after is less than `shown` and the subtraction
    // cannot wrap. With 31 shown, 10 before and 12 after, numbers longer than 9 characters push
    // the end out.
    report.Warn(FindingKind::kCutAtLimit, 1,
                cut + ": for numbers longer than " + std::to_string(shown - before - after) +
                    " characters the end of the label is cut (" + for_lowest + ")" + remove +
                    " so that every label is whole");
  }
}

// What every label reads for `line` as the first line.
std::string LabelFor(const std::string& line) {
  return Label(power_mod::LabelTemplateFromLine(line), kSamplePower);
}

// Case is ignored so that a line with "{:POWER:}" still counts as one meant to be the label.
bool HoldsPlaceholder(const std::string& text) {
  return Lowered(text).find(power_mod::kPlaceholder) != std::string::npos;
}

constexpr OneTextFile kPowerWords = {"every label reads", "every label shows", "the label",
                                     "write the label on the first line", "every label is"};

}  // namespace

// Settings are listed first, even for a file that was not read; findings follow only for a file
// that was. An empty or pasted first line ends the check early, because the later advice is about
// the wording of a real label.
FileReport CheckPower(const std::string& folder) {
  const SettingsPath path = PathFor(power_mod::kModName, power_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(power_mod::kModName, path);
  Traced<ListenerToLines> observer;
  const std::string drawn = power_mod::ReadDrawnTemplate(path.path.c_str(), observer);
  const bool read = FinishOpen(observer.trace, report);
  const std::string line = read && observer.trace.line_count > 0 ? observer.trace.first_line : "";
  // For an unread file the placeholder alone serves as the template, and origin 0 goes with it
  // because no line set the label.
  const std::string label_template =
      power_mod::LabelTemplateFromLine(read ? line : std::string(power_mod::kPlaceholder));
  const std::size_t origin = read ? 1 : 0;

  report.settings.push_back(
      Setting{"label", GameText(read ? line : std::string(power_mod::kPlaceholder)), origin, ""});
  // The sample is made from the template the mod's reader returned, not from the one rebuilt
  // above, so it follows the reader's own result.
  const std::string sample = Label(drawn, kSamplePower);
  report.settings.push_back(
      Setting{"label for " + std::to_string(kSamplePower), GameText(sample), origin, ""});
  if (!read) return report;

  AddTextModeFindings(observer.trace, "the label, and shows it in every label", false, report);
  const std::string trimmed = power_mod::TrimSpaces(line, power_mod::kTrimSet);
  const std::string example = std::string("Power: ") + power_mod::kPlaceholder;
  const std::size_t lines = LinesInFile(path.path);
  if (trimmed.empty()) {
    WarnEmptyFirstLine(kPowerWords, example, lines, report);
    return report;
  }
  // The search is case-sensitive, unlike HoldsPlaceholder: "{:POWER:}" is not found here and leads
  // to WarnNoPlaceholder.
  const std::size_t placeholder = trimmed.find(power_mod::kPlaceholder);
  const FirstLines first = {FileLines(path.path, 2), power_mod::kModName, &LabelFor,
                            &HoldsPlaceholder};
  if (WarnPastedFirstLine(first, kPowerWords, report)) return report;
  const bool as_written =
      WarnFirstLineShownAsWritten(trimmed, sample, kPowerWords, example, lines, report);
  const std::string unbraced = WithoutStrayBraces(trimmed, power_mod::kPlaceholder);
  if (as_written) {
    // That warning says what the label shows; the others would repeat it.
  } else if (placeholder == std::string::npos) {
    WarnNoPlaceholder(trimmed, sample, report);
  } else if (!unbraced.empty()) {
    // With "{{:power:}}" the inner part is replaced and the outer braces stay, so the label reads
    // "{1500}".
    FixLine(report.Warn(FindingKind::kStrayBrace, 1,
                        "every label reads " + Quoted(sample) + ": a brace stands doubled at " +
                            power_mod::kPlaceholder + ", and only " + power_mod::kPlaceholder +
                            " itself is replaced; write " + GameText(unbraced)),
            unbraced);
  } else if (trimmed.find(power_mod::kPlaceholder, placeholder + 1) != std::string::npos) {
    report.Warn(FindingKind::kSecondPlaceholder, 1,
                std::string("only the first ") + power_mod::kPlaceholder +
                    " is replaced: a second one is shown as text");
  }
  // This stands outside the chain above because a label can be too long whatever else was said
  // about it.
  WarnWhenCut(trimmed, label_template, sample, report);
  WarnWhenUtf8(1, line, "the game draws " + Quoted(sample), "the label", report);
  return report;
}

}  // namespace check
