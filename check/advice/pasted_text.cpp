/*
 * Checks the first line of a one-text file for what a paste leaves behind, and offers the line
 * without it. WarnPastedFirstLine tries the cases in a fixed order and stops at the first that
 * matches: a lone fence, backticks around the text, another file's text or setting, then the
 * file's own text behind a key. Where the right line can be derived it attaches a fix, otherwise
 * it records why the line is left alone. The two string helpers repair braces and percent signs
 * and return an empty string when there is nothing to change.
 */
#include "pasted_text.h"

#include <cctype>
#include <cstring>

#include "file_trace.h"
#include "link_advice.h"
#include "modframe/settings_file.h"
#include "other_files.h"
#include "printable.h"

namespace check {

namespace {

constexpr char kFence[] = "```";

// The names players give a one-text file's text when they write it key=value.
constexpr const char* kTextKeys[] = {"label", "text", "format", "template"};

bool IsKeyCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsTextKey(const std::string& key) {
  for (const char* word : kTextKeys) {
    if (Lowered(key) == word) return true;
  }
  return false;
}

}  // namespace

bool IsCodeFence(const std::string& line) {
  const std::string trimmed = WithoutOuterBlanks(line);
  if (!StartsWith(trimmed, kFence)) return false;
  // Starts after the three backticks. What follows may only be a language tag such as "text" or
  // "c++"; a blank or another backtick inside makes the line ordinary text, so "```Power```" is
  // not taken for a lone fence.
  for (std::size_t i = 3; i < trimmed.size(); ++i) {
    if (!IsKeyCharacter(trimmed[i]) && trimmed[i] != '-' && trimmed[i] != '+') return false;
  }
  return true;
}

bool WarnPastedFirstLine(const FirstLines& file, const OneTextFile& words, FileReport& report) {
  const std::string line = WithoutOuterBlanks(file.lines.empty() ? std::string() : file.lines[0]);
  const std::string shows = std::string(words.shows) + " " + Quoted(file.shows(file.lines[0]));
  // Tested on the line without its outer blanks, so an indented fence counts too.
  if (IsCodeFence(line)) {
    Finding& finding = report.Warn(FindingKind::kCodeFence, 1,
                                   shows + ": the first line is a markdown code fence (" +
                                       Quoted(line) + ") left from a chat's code block, and " +
                                       words.line_is + " is the first line only");
    // Dropping the fence moves the next line up to be the first, the one the mod shows, so the fix
    // is offered only when such a line exists.
    if (file.lines.size() > 1) {
      finding.text += "; the line goes, and the next line, " + Quoted(file.lines[1]) +
                      ", becomes " + words.line_is;
      finding.fix = FixAction::kDropLine;
    } else {
      finding.text += std::string("; ") + words.write_it;
      LeaveLine(finding, "the file holds no line after the fence: what to write is yours to say");
    }
    return true;
  }
  const std::size_t fence = std::strlen(kFence);
  // The line must be longer than both fences together, at least 7 characters, so that the opening
  // and closing backticks do not overlap and something stands between them.
  if (line.size() > 2 * fence && StartsWith(line, kFence) &&
      line.compare(line.size() - fence, fence, kFence) == 0) {
    const std::string inner = WithoutOuterBlanks(line.substr(fence, line.size() - 2 * fence));
    FixLine(report.Warn(FindingKind::kCodeFence, 1,
                        std::string(words.shows_quotes) + " the backticks of a chat's code block " +
                            "around " + Quoted(inner) + "; remove them: " + GameText(inner)),
            inner);
    return true;
  }
  // Runs before the key=value reading, so "label={:power:}" in the clock's file is reported as a
  // power label in the wrong file and not as a clock text with a key in front.
  if (const std::string other = OneTextFileOf(line, file.own_mod); !other.empty()) {
    LeaveLine(report.Warn(FindingKind::kWrongFile, 1,
                          shows + ": the first line reads as " + other +
                              ", and this file's first line is " + words.line_is +
                              "; move the line into that file, and " + words.write_it),
              "it belongs in another file: moving it there is yours to do");
    return true;
  }
  // key=value, as in the key=value files.
  std::size_t end = 0;
  while (end < line.size() && IsKeyCharacter(line[end])) ++end;
  const std::string key = line.substr(0, end);
  const std::size_t equals = line.find_first_not_of(" \t", end);
  // The key has to start the line and only blanks may stand before the "=". "Power: 5" stops at
  // the colon and is left to the other checks.
  if (key.empty() || equals == std::string::npos || line[equals] != '=') return false;
  const std::string rest = WithoutOuterBlanks(line.substr(equals + 1));
  std::string owner = FileOfKey(key, file.own_mod);
  // A key that belongs to a key=value file names the owner first; only an unowned key with a link
  // as its value is sent to the social file.
  if (owner.empty() && ReadLink(rest).kind != LinkKind::kOther) owner = SocialFile();
  if (!owner.empty()) {
    LeaveLine(report.Warn(FindingKind::kWrongFile, 1,
                          shows + ": " + Quoted(line) + " reads as a setting of " + owner +
                              ", and this file's first line is " + words.line_is +
                              "; move the line into that file, and " + words.write_it),
              "it belongs in another file: moving it there is yours to do");
    return true;
  }
  // All three conditions guard the fix: the key is one of the usual words in any case, something
  // follows the "=", and that rest reads as this file's own text. Otherwise the line is left
  // without a warning, since the part before the "=" may be meant to be shown.
  if (!IsTextKey(key) || rest.empty() || !file.is_text(rest)) return false;
  FixLine(report.Warn(FindingKind::kKeyValueLine, 1,
                      shows + ": this file holds no key=value lines, its first line is " +
                          words.line_is + " itself, so " + Quoted(key + "=") +
                          " is shown too; write " + GameText(rest)),
          rest);
  return true;
}

std::string WithoutStrayBraces(const std::string& line, const char* placeholder) {
  const std::size_t at = line.find(placeholder);
  if (at == std::string::npos) return std::string();
  // The range starts as the placeholder itself and grows over the braces touching it. In
  // "{{:power:}}" the placeholder is found at 1 and ends at 10, the range grows to 0 and 11, and
  // the whole of it is replaced by "{:power:}". Only the first placeholder in the line is treated.
  std::size_t begin = at, end = at + std::strlen(placeholder);
  while (begin > 0 && line[begin - 1] == '{') --begin;
  while (end < line.size() && line[end] == '}') ++end;
  if (begin == at && end == at + std::strlen(placeholder)) return std::string();
  return line.substr(0, begin) + placeholder + line.substr(end);
}

std::string WithPercentsUndoubled(const std::string& line) {
  std::string undoubled;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      undoubled += line[i];
      continue;
    }
    // One single "%" shows that the doubling is not consistent, so nothing is offered: "%%H:%%M"
    // gives "%H:%M", but "%%H:%M" gives an empty string.
    if (i + 1 >= line.size() || line[i + 1] != '%') return std::string();
    undoubled += '%';
    ++i;
  }
  return undoubled == line ? std::string() : undoubled;
}

std::vector<std::string> FileLines(const std::string& path, std::size_t most) {
  std::vector<std::string> lines;
  modframe::SettingsFile file(path.c_str());
  // The count is tested before the read, so no line past the limit is taken from the file.
  for (std::string line; lines.size() < most && file.ReadLine(line);) lines.push_back(line);
  return lines;
}

}  // namespace check
