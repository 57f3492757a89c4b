#include <algorithm>
#include <string>
#include <vector>

#include "display_text.h"
#include "output.h"
#include "printable.h"
#include "utf8.h"

namespace check {

namespace {

std::string Origin(const FileReport& file, std::size_t line) {
  if (line != 0) return file.file + ":" + std::to_string(line);
  return "built-in default";
}

std::string Padded(std::string text, std::size_t width) {
  const std::size_t characters = CharacterCount(text);
  if (characters < width) text.append(width - characters, ' ');
  return text;
}

// A line of 5,000 characters is no use in a console: values and findings are cut, with a note.
constexpr std::size_t kLongestValue = 200;
constexpr std::size_t kLongestFinding = 480;

// `text` cut after `longest` characters (never inside a UTF-8 letter), with the count of
// characters left out.
std::string Shortened(const std::string& text, std::size_t longest) {
  const std::size_t characters = CharacterCount(text);
  if (characters <= longest) return text;
  std::size_t cut = 0;
  for (std::size_t kept = 0; kept < longest; ++kept) {
    std::uint32_t ignored = 0;
    const std::size_t length = DecodeUtf8(text, cut, &ignored);
    cut += length == 0 ? 1 : length;
  }
  return text.substr(0, cut) + " [... " + std::to_string(characters - longest) +
         " more characters not shown]";
}

// A value or finding of the report on one console line, cut when very long.
std::string Shown(const std::string& text, std::size_t longest) {
  return ControlsEscaped(Shortened(text, longest));
}

std::string Plural(std::size_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The width where no console says its own, and the narrowest the report is made for.
constexpr std::size_t kPipeWidth = 96;
constexpr std::size_t kNarrowest = 40;

std::size_t width = kPipeWidth;

}  // namespace

void SetReportWidth(std::size_t columns) {
  width = columns == 0 ? kPipeWidth : std::max(columns - 1, kNarrowest);
}

std::string Wrapped(const std::string& lead, const std::string& text) {
  const std::string indent(CharacterCount(lead), ' ');
  std::string out = lead;
  std::size_t column = indent.size();
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(begin, end - begin);
    const std::size_t word_width = CharacterCount(word);
    if (column > indent.size() && column + 1 + word_width > width) {
      out += "\n" + indent;
      column = indent.size();
    } else if (column > indent.size()) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word_width;
    begin = end + 1;
  }
  return out + "\n";
}

namespace {

void AppendFinding(const std::string& indent, const Finding& f, std::string& out) {
  out += Wrapped(indent + (f.level == Level::kWarning ? "warning: " : "note:    "),
                 (f.last_line != 0
                      ? "lines " + std::to_string(f.line) + "-" + std::to_string(f.last_line) + ": "
                  : f.line != 0 ? "line " + std::to_string(f.line) + ": "
                                : std::string()) +
                     Shown(f.text, kLongestFinding));
}

// The value, and in words where the digits do not say it: "FFFF0000: opaque red".
std::string ValueShown(const Setting& s) {
  return Shown(s.value, kLongestValue) + (s.words.empty() ? "" : ": " + s.words);
}

// A file saved as UTF-16 (its settings hold NUL bytes) or as rich text: the file's one
// warning tells all, and values read from its bytes would only hide it.
bool Unreadable(const FileReport& file) {
  const auto named = [&file](FindingKind kind) {
    return std::any_of(file.findings.begin(), file.findings.end(),
                       [kind](const Finding& f) { return f.kind == kind; });
  };
  const bool nul = std::any_of(file.settings.begin(), file.settings.end(), [](const Setting& s) {
    return s.value.find('\0') != std::string::npos || s.name.find('\0') != std::string::npos;
  });
  return named(FindingKind::kRichText) || (named(FindingKind::kEncoding) && nul);
}

void AppendFile(const FileReport& file, std::string& out) {
  out += "\n" + file.file + "  (" + PlayerModName(file.mod) + ")\n";
  std::size_t name_width = 0, value_width = 0;
  std::vector<Setting> shown;
  const bool unreadable = Unreadable(file);
  for (const Setting& s : file.settings) {
    if (!unreadable || s.line == 0) shown.push_back(s);
  }
  for (const Setting& s : shown) {
    name_width = std::max(name_width, CharacterCount(ControlsEscaped(s.name)));
    value_width = std::max(value_width, CharacterCount(ValueShown(s)));
  }
  value_width = std::min<std::size_t>(value_width, 40);
  if (file.state == FileState::kMissing || file.state == FileState::kUnreadable)
    out += "  looked for: " + DisplayText(file.path) + "\n";
  if (shown.size() < file.settings.size()) {
    out += "  (settings not readable as the file is saved: see the warning)\n";
  } else if (file.settings.empty()) {
    out += "  (no settings)\n";
  }
  for (const Setting& s : shown) {
    const std::string row = "  " + Padded(ControlsEscaped(s.name), name_width) + " = " +
                            Padded(ValueShown(s), value_width);
    const std::string origin = Origin(file, s.line);
    // Where the row does not fit, its origin stands below its value.
    if (CharacterCount(row) + 2 + origin.size() <= width) {
      out += row + "  " + origin + "\n";
    } else {
      out += row.substr(0, row.find_last_not_of(' ') + 1) + "\n" +
             std::string(name_width + 5, ' ') + origin + "\n";
    }
  }
  std::vector<Finding> findings = file.findings;
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  for (const Finding& f : findings) AppendFinding("  ", f, out);
}

}  // namespace

std::string FormatText(const Report& report) {
  std::string out = "vornik-check: settings folder " + report.FolderShown() + "\n";
  if (!report.readable) {
    return out + Wrapped("error: ", "the folder cannot be read: " + report.error);
  }
  for (const FileReport& file : report.files) AppendFile(file, out);
  if (!report.findings.empty()) out += "\n";
  for (const Finding& f : report.findings) AppendFinding("", f, out);
  const std::size_t warnings = report.Count(Level::kWarning);
  out += "\n" + Plural(warnings, "warning") + ", " + Plural(report.Count(Level::kNote), "note") +
         (warnings == 0 ? ": nothing needs attention.\n" : ": see the warnings above.\n");
  return out;
}

}  // namespace check
