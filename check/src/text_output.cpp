/*
 * Turns a finished Report into the plain text shown in a console. FormatText starts with the
 * folder line, then has AppendFile add one block per file to the same growing string, and ends
 * with the counts of warnings and notes. Each block lists the settings in aligned columns,
 * followed by that file's findings, which Wrapped folds to the console width.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "display_text.h"
#include "near_miss.h"
#include "output.h"

namespace check {

namespace {

// Lines are numbered from 1, so 0 is free to mean that no line of the file set the value.
std::string Origin(const FileReport& file, std::size_t line) {
  if (line != 0) return file.file + ":" + std::to_string(line);
  return "built-in default";
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A line of 5,000 characters is no use in a console: values and findings are cut, with a note.
constexpr std::size_t kLongestValue = 200;
constexpr std::size_t kLongestFinding = 480;

// The limit covers only the text that is kept; the note comes on top. With a limit of 200, 250
// ASCII characters give the first 200 and "50 more characters not shown".
std::string Shortened(const std::string& text, std::size_t longest) {
  if (text.size() <= longest) return text;
  // This is the index of the first byte dropped, and it exists because the text is longer than the
  // limit. If a three-byte letter fills bytes 199 to 201, the cut moves back from 200 to 199 and
  // the whole letter goes.
  std::size_t cut = longest;
  // Not inside a UTF-8 letter.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + " [... " + std::to_string(text.size() - cut) +
         " more characters not shown]";
}

std::string Plural(std::size_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

constexpr std::size_t kWidth = 96;

}  // namespace

// Later lines are indented by the width of the lead, so the text stays in one column. A word too
// long for the width is never split and overruns its line.
std::string Wrapped(const std::string& lead, const std::string& text) {
  const std::string indent(lead.size(), ' ');
  std::string out = lead;
  std::size_t column = lead.size();
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(begin, end - begin);
    // The first test holds only once the line has text after its indent; without it an overlong
    // first word would leave an empty line above itself. The 1 is the joining space: at column 90
    // a word of 5 still fits (96), a word of 6 moves down.
    if (column > indent.size() && column + 1 + word.size() > kWidth) {
      out += "\n" + indent;
      column = indent.size();
    } else if (column > indent.size()) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    begin = end + 1;
  }
  return out + "\n";
}

namespace {

void AppendFile(const FileReport& file, std::string& out) {
  // "vornik.mod.clock" is mod_clock to the player.
  const std::string prefix = "vornik.mod.";
  const std::string mod = file.mod.compare(0, prefix.size(), prefix) == 0
                              ? "mod_" + file.mod.substr(prefix.size())
                              : file.mod;
  out += "\n" + file.file + "  (" + mod + ")\n";
  // A first pass finds the column widths, measuring values as shortened because that is how they
  // are printed.
  std::size_t name_width = 0, value_width = 0;
  for (const Setting& s : file.settings) {
    name_width = std::max(name_width, s.name.size());
    value_width = std::max(value_width, Shortened(s.value, kLongestValue).size());
  }
  // One long value must not push every origin far to the right. Padded never cuts, so a value of
  // 120 characters still prints whole and only its own row sticks out.
  value_width = std::min<std::size_t>(value_width, 40);
  if (file.state == FileState::kMissing) out += "  looked for: " + DisplayText(file.path) + "\n";
  if (file.settings.empty()) out += "  (no settings)\n";
  for (const Setting& s : file.settings) {
    out += "  " + Padded(s.name, name_width) + " = " +
           Padded(Shortened(s.value, kLongestValue), value_width) + "  " + Origin(file, s.line) +
           "\n";
  }
  // Sorted in a copy, as the report is const. Findings without a line (0) come first, and those on
  // the same line keep their order.
  std::vector<Finding> findings = file.findings;
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  for (const Finding& f : findings) {
    out += Wrapped(f.level == Level::kWarning ? "  warning: " : "  note:    ",
                   (f.line != 0 ? "line " + std::to_string(f.line) + ": " : std::string()) +
                       DisplayText(Shortened(f.text, kLongestFinding)));
  }
}

}  // namespace

std::string FormatText(const Report& report) {
  const std::string folder =
      report.folder_as_written.empty() ? DisplayText(report.folder) : report.folder_as_written;
  std::string out = "vornik-check: settings folder " + folder + "\n";
  if (!report.readable) {
    return out + Wrapped("error: ", "the folder cannot be read: " + DisplayText(report.error));
  }
  for (const FileReport& file : report.files) AppendFile(file, out);
  // A folder of misnamed files is the settings folder all the same: their warnings say so.
  const bool none_found =
      std::all_of(report.files.begin(), report.files.end(), [](const FileReport& file) {
        return file.state == FileState::kMissing &&
               std::none_of(file.findings.begin(), file.findings.end(),
                            [](const Finding& f) { return IsNearMiss(f); });
      });
  // all_of is true for an empty list, so a report without files has to be excluded here.
  if (none_found && !report.files.empty()) {
    std::string names;
    for (const FileReport& file : report.files) names += (names.empty() ? "" : ", ") + file.file;
    out += "\n" + Wrapped("warning: ", "none of the " + std::to_string(report.files.size()) +
                                           " settings files is in this folder: this is probably "
                                           "not the settings folder. The settings folder is the "
                                           "one your mod loader hands to the mods; it holds " +
                                           names + ".");
  }
  const std::size_t warnings = report.Count(Level::kWarning);
  // Only warnings decide the closing words: 0 warnings and 2 notes still end in "nothing needs
  // attention".
  out += "\n" + Plural(warnings, "warning") + ", " + Plural(report.Count(Level::kNote), "note") +
         (warnings == 0 ? ": nothing needs attention.\n" : ": see the warnings above.\n");
  return out;
}

}  // namespace check
