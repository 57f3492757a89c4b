/*
 * Turns what a mod's reader observed about its settings file into findings for the player, and
 * holds the text helpers the checks share. PathFor works out the path the mod opens, StartReport
 * begins a report from it, and once the reader has run, FinishOpen and AddTextModeFindings judge
 * the trace it left. The order matters: FinishOpen relies on the state StartReport set for a path
 * too long to open. The findings go in through FileReport's Warn and Note, which join and limit
 * them.
 */
#include "file_trace.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "display_text.h"
#include "modframe/settings_path.h"
#include "modframe/text.h"

namespace check {

SettingsPath PathFor(const char* mod_name, modframe::SettingsPathRule rule,
                     const std::string& folder) {
  const modframe::ModDefinition mod = {mod_name, "", nullptr, rule, nullptr, 0};
  char buffer[modframe::kSettingsPathSize];
  SettingsPath path;
  path.usable = modframe::FormatSettingsPath(mod, folder.c_str(), buffer);
  // Measured on the full path, not on the buffer, because StartReport tells the player how long
  // the path really is.
  path.length = modframe::SettingsPathText(folder.c_str(), mod_name).size();
  // The buffer also holds the closing NUL, so a path exactly as long as the buffer already loses a
  // character. An unusable path can set this too, which is why StartReport tests `usable` first.
  path.cut = path.length >= sizeof buffer;
  path.path = path.usable ? std::string(buffer) : modframe::SettingsPathText(folder, mod_name);
  return path;
}

FileReport StartReport(const char* mod_name, const SettingsPath& path) {
  FileReport report;
  report.mod = mod_name;
  report.file = modframe::SettingsFileName(mod_name);
  report.path = path.path;
  const std::string length = std::to_string(path.length);
  const std::string most = std::to_string(modframe::kSettingsPathSize - 1);
  if (!path.usable) {
    report.state = FileState::kPathTooLong;
    report.Warn(FindingKind::kPathTooLong, 0,
                "the settings path is " + length + " characters, more than the mod's " + most +
                    ": the mod does not read its file and keeps its built-in defaults; use a "
                    "shorter settings folder");
  } else if (path.cut) {
    report.Warn(FindingKind::kPathCut, 0,
                "the settings path is " + length + " characters, more than " + most +
                    ": the mod cuts it and opens \"" + DisplayText(path.path) + "\"" +
                    " instead; use a shorter settings folder");
  }
  return report;
}

// Tells a missing file from one that is there but did not open. A too long path already has its
// warning from StartReport, so it leaves at once and gets no second one.
bool FinishOpen(const FileTrace& trace, FileReport& report) {
  if (report.state == FileState::kPathTooLong) return false;
  if (trace.opened) return true;
  report.state = FileState::kMissing;
  std::error_code error;
  const std::filesystem::path path(report.path);
  // A folder passes exists() too, so it has to be tested first or the player would be told about
  // permissions. With an error_code these calls do not throw; a query that fails counts as false
  // and ends as a missing file.
  if (std::filesystem::is_directory(path, error)) {
    report.state = FileState::kUnreadable;
    report.Warn(FindingKind::kMissing, 0,
                "a folder stands where the file should be: the mod opens no folder and keeps "
                "its built-in defaults; put the file " +
                    report.file + " in its place (the folder may hold it: move it out)");
  } else if (std::filesystem::exists(path, error)) {
    report.state = FileState::kUnreadable;
    report.Warn(FindingKind::kMissing, 0,
                "the file is there but cannot be read (the system refuses to open it, or "
                "another program holds it locked): the mod keeps its built-in defaults; check "
                "the file's permissions in its Properties, or close the program that holds it");
  } else {
    report.Warn(FindingKind::kMissing, 0,
                "the file is missing: the mod keeps its built-in defaults");
  }
  return false;
}

void AddTextModeFindings(const FileTrace& trace, const char* first_line_is, bool cr_is_blank,
                         FileReport& report) {
  if (trace.line_count > 0 && StartsWith(trace.first_line, "\xEF\xBB\xBF")) {
    report.Warn(FindingKind::kByteOrderMark, 1,
                std::string("a byte-order mark (bytes EF BB BF) is stuck to the start of the "
                            "line: the mod reads it as part of ") +
                    first_line_is + "; save the file without a byte-order mark");
  }
  // The words are the same for each of these lines, so FileReport can join neighbouring ones into
  // a run.
  for (const std::size_t line : trace.lone_cr_lines) {
    report.Warn(FindingKind::kLoneCarriageReturn, line,
                std::string(cr_is_blank ? "the text on both sides of a carriage return without a "
                                          "line feed (a lone CR) is read as one line"
                                        : "a carriage return without a line feed (a lone CR) "
                                          "stays in the line and is shown") +
                    "; save the file with Windows line ends (CR LF)");
  }
  if (trace.end_mark_line != 0) {
    if (trace.bytes_after_end_mark) {
      report.Warn(FindingKind::kEndMark, trace.end_mark_line,
                  "nothing after it is read: a Ctrl-Z (byte 1A) ends the file early; delete "
                  "the Ctrl-Z");
    } else {
      report.Note(FindingKind::kEndMark, trace.end_mark_line,
                  "a Ctrl-Z (byte 1A) marks the end of the file");
    }
  }
}

// Finds each whitespace run with an ordinary character on both sides and returns the whole trimmed
// text between the separators around it. With "=" as separator, "co lor = re d" gives "co lor" and
// "re d"; the blanks beside the "=" split nothing.
std::vector<std::string> SplitWords(const std::string& raw, const char* separators) {
  std::vector<std::string> words;
  // A lone carriage return has its own finding.
  const auto blank = [](char c) {
    return c != '\r' && modframe::IsCWhitespace(static_cast<unsigned char>(c));
  };
  const auto separator = [separators](char c) {
    // strchr also finds the string's closing NUL, so without the first test a NUL byte in the line
    // would count as a separator.
    return c != '\0' && std::strchr(separators, c) != nullptr;
  };
  for (std::size_t i = 1; i < raw.size(); ++i) {
    // Stops at the first blank of a run only. Starting at 1 keeps raw[i - 1] in range and passes
    // over leading whitespace.
    if (!blank(raw[i]) || blank(raw[i - 1])) continue;
    std::size_t after = i;
    while (after < raw.size() && blank(raw[after])) ++after;
    // Whitespace at the end of the text or next to a separator surrounds a word instead of
    // splitting it.
    if (after == raw.size() || separator(raw[i - 1]) || separator(raw[after])) continue;
    // The word: back to the previous separator, on to the next one.
    std::size_t begin = i;
    while (begin > 0 && !separator(raw[begin - 1])) --begin;
    std::size_t end = after;
    while (end < raw.size() && !separator(raw[end])) ++end;
    std::string word = raw.substr(begin, end - begin);
    while (!word.empty() && blank(word.front())) word.erase(0, 1);
    while (!word.empty() && blank(word.back())) word.pop_back();
    // A word with several gaps is found once per gap: "a b c" comes up twice and is kept once.
    // Equal words that follow each other are also kept once.
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  return words;
}

// Counts by reading through modframe::SettingsFile instead of counting line feeds, so that a line
// here is what the reader takes for one.
std::size_t LinesInFile(const std::string& path) {
  modframe::SettingsFile file(path.c_str());
  std::size_t lines = 0;
  for (std::string line; file.ReadLine(line);) ++lines;
  return lines;
}

bool StartsWith(const std::string& text, const char* prefix) {
  // compare() clips its range to the text's length, so a text shorter than the prefix is simply
  // unequal and an empty one is no error.
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string Lowered(std::string text) {
  modframe::LowerAsciiLetters(text);
  return text;
}

}  // namespace check
