#include "other_programs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "clock_settings.h"
#include "file_trace.h"
#include "label_template.h"
#include "modframe/settings_file.h"
#include "pasted_text.h"
#include "printable.h"

namespace check {

namespace {

constexpr char kRichTextStart[] = "{\\rtf";
// Enough of a file to show what it holds; a longer one is told by its start.
constexpr std::size_t kLookedAt = 64 * 1024;
constexpr std::size_t kLinesShown = 4;

std::string FileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kLookedAt, '\0');
  in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Groups whose text is no part of the document: fonts, colours, styles, the document's
// information, and every "\*" group.
bool IsHiddenGroup(const std::string& word) {
  for (const char* hidden : {"fonttbl", "colortbl", "stylesheet", "info", "generator"}) {
    if (word == hidden) return true;
  }
  return false;
}

bool IsAboutTheFile(FindingKind kind) {
  return kind == FindingKind::kPathCut || kind == FindingKind::kPathTooLong;
}

// Separators of `line` outside double quotes.
std::size_t SeparatorsIn(const std::string& line, char separator) {
  std::size_t count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) ++count;
  }
  return count;
}

std::string WithoutPadding(std::string line, char separator) {
  while (!line.empty() && (line.back() == separator || line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  return line;
}

void NameRichText(FileReport& file, const std::string& bytes) {
  std::vector<Finding> kept;
  for (Finding& f : file.findings) {
    if (IsAboutTheFile(f.kind)) kept.push_back(std::move(f));
  }
  std::vector<std::string> lines = RichTextLines(bytes);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kLinesShown; ++i) {
    text += (i == 0 ? "" : ", ") + Quoted(lines[i]);
  }
  if (lines.size() > kLinesShown)
    text += " and " + std::to_string(lines.size() - kLinesShown) + " more lines";
  kept.insert(kept.begin(),
              Finding(Level::kWarning, FindingKind::kRichText, 0,
                      "the file is saved as rich text (RTF), as WordPad saves it: the mod reads "
                      "its formatting codes as text, and no line reads as written" +
                          (text.empty() ? std::string() : "; the text in it is " + text) +
                          "; save it as plain text (in WordPad: File > Save as > Plain text "
                          "document), or write that text anew in Notepad"));
  LeaveLine(
      kept.front(),
      "the text read out of the rich text is a guess: saving it as plain text is yours to do");
  file.findings = std::move(kept);
}

// Lines of the file at `path` in the mods' text mode, one at a time: `each(n, line)`.
template <typename Each>
void ForEachLine(const std::string& path, Each each) {
  modframe::SettingsFile in(path.c_str());
  std::size_t n = 0;
  for (std::string line; in.ReadLine(line);) each(++n, line);
}

// The padding warning of line `n`, or false when the line reads the same without it. A comment
// or a line without "=" reads the same with its padding, in every file that reads more than
// its first line (`key_value`).
bool Padded(const std::string& line, char separator, bool key_value, std::string* bare) {
  *bare = WithoutPadding(line, separator);
  return *bare != line && !(key_value && line.find('=') == std::string::npos) &&
         !StartsWith(*bare, "//");
}

void NamePadding(FileReport& file, char separator, bool one_text) {
  // The lines the file's findings stand on (a bounded few), and which of them are padded.
  std::set<std::size_t> with_findings, padded_lines;
  for (const Finding& f : file.findings) with_findings.insert(f.line);
  FileReport padded;
  ForEachLine(file.path, [&](std::size_t n, const std::string& line) {
    std::string bare;
    if ((one_text && n > 1) || !Padded(line, separator, !one_text, &bare)) return;
    if (with_findings.count(n) != 0) padded_lines.insert(n);
    Finding& finding = padded.Warn(
        FindingKind::kSpreadsheet, n,
        "the file is saved as CSV by a spreadsheet (such as Excel), which put " +
            Quoted(line.substr(bare.size())) +
            " at the end of the line to fill its cells, and the mod reads them as part of the "
            "value; write " +
            GameText(bare) + ", and save the file as text from Notepad");
    finding.fix = FixAction::kReplaceLine;
    finding.fixed = bare;
  });
  if (padded.findings.empty()) return;
  padded.TellUntold();
  std::vector<Finding> kept;
  for (Finding& f : file.findings) {
    if (padded_lines.count(f.line) == 0) kept.push_back(std::move(f));
  }
  kept.insert(kept.end(), padded.findings.begin(), padded.findings.end());
  file.findings = std::move(kept);
}

}  // namespace

std::vector<std::string> RichTextLines(const std::string& rtf) {
  std::vector<std::string> lines(1);
  // Per open group: whether its text is hidden.
  std::vector<bool> hidden{false};
  bool group_start = false;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      hidden.push_back(hidden.back());
      group_start = true;
      continue;
    }
    if (c == '}') {
      if (hidden.size() > 1) hidden.pop_back();
      group_start = false;
      continue;
    }
    const bool at_group_start = group_start;
    group_start = false;
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      if (!hidden.back()) lines.back() += c;
      continue;
    }
    if (i + 1 >= rtf.size()) break;
    const char next = rtf[i + 1];
    if (next == '\\' || next == '{' || next == '}') {
      if (!hidden.back()) lines.back() += next;
      ++i;
      continue;
    }
    if (next == '*') {
      hidden.back() = true;
      ++i;
      continue;
    }
    if (next == '\'' && i + 3 < rtf.size() && HexDigit(rtf[i + 2]) >= 0 &&
        HexDigit(rtf[i + 3]) >= 0) {
      if (!hidden.back())
        lines.back() += static_cast<char>(HexDigit(rtf[i + 2]) * 16 + HexDigit(rtf[i + 3]));
      i += 3;
      continue;
    }
    // A control word: letters, an optional number, and one blank that ends it.
    std::size_t end = i + 1;
    while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end])) != 0) ++end;
    const std::string word = rtf.substr(i + 1, end - i - 1);
    if (end < rtf.size() &&
        (rtf[end] == '-' || std::isdigit(static_cast<unsigned char>(rtf[end])) != 0)) {
      ++end;
      while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end])) != 0) ++end;
    }
    if (end < rtf.size() && rtf[end] == ' ') ++end;
    i = end - 1;
    if (word.empty()) continue;  // a control symbol such as "\~"
    if (at_group_start && IsHiddenGroup(word)) hidden.back() = true;
    if (hidden.back()) continue;
    if (word == "par" || word == "line") lines.emplace_back();
    if (word == "tab") lines.back() += '\t';
  }
  return lines;
}

void SpreadsheetSigns::Add(const std::string& line) {
  if (line.empty()) return;
  for (Sign& sign : signs_) {
    const std::size_t in_line = SeparatorsIn(line, sign.separator);
    if (sign.filled++ == 0) sign.count = in_line;
    sign.same = sign.same && in_line == sign.count;
    if (line.back() == sign.separator) ++sign.padded;
    sign.run = sign.run || (line.size() >= 2 && line[line.size() - 2] == sign.separator &&
                            line.back() == sign.separator);
  }
}

char SpreadsheetSigns::Separator() const {
  for (const Sign& sign : signs_) {
    // One line ending in one separator is as likely the player's own.
    if (sign.filled >= 2 && sign.same && sign.count >= 1 && (sign.padded >= 2 || sign.run)) {
      return sign.separator;
    }
  }
  return 0;
}

void NameOtherProgramsFormat(FileReport& file) {
  if (file.state != FileState::kRead) return;
  // The one-text files are read to their first line only.
  const bool one_text = file.mod == clock_mod::kModName || file.mod == power_mod::kModName;
  const std::string bytes = FileStart(file.path);
  if (StartsWith(bytes, kRichTextStart)) {
    NameRichText(file, bytes);
    return;
  }
  SpreadsheetSigns signs;
  ForEachLine(file.path, [&signs](std::size_t, const std::string& line) { signs.Add(line); });
  if (const char separator = signs.Separator()) NamePadding(file, separator, one_text);
}

}  // namespace check
