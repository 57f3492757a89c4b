#include "fix_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "characters.h"
#include "checks.h"
#include "display_text.h"
#include "encoding.h"
#include "modframe/settings_path.h"
#include "printable.h"

namespace check {

namespace {

namespace fs = std::filesystem;

// More rounds than any chain of advice needs: each round fixes what the one before showed.
constexpr int kMostRounds = 8;

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// The lines of ANSI text: a line ends at CR LF, LF or a lone CR.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      line += text[i];
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The bytes as the advice about them says to save them, and what that changed.
std::string SavedAsAnsi(const std::string& bytes, const std::string& file,
                        std::vector<std::string>& changes) {
  const Encoding encoding = DetectEncoding(bytes);
  std::string text = AnsiText(bytes, encoding);
  if (encoding != Encoding::kAnsi) {
    // A line with a character the code page lacks stays in UTF-8: the change says which.
    std::string kept;
    std::vector<std::string> removed;
    const std::vector<std::vector<std::uint32_t>> lines = TextLines(bytes, encoding);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string number = std::to_string(n + 1);
      if (HoldsCharacterOutsideCodePage(lines[n])) {
        kept += (kept.empty() ? "" : ", ") + number;
      } else if (std::any_of(lines[n].begin(), lines[n].end(), IsZeroWidth)) {
        removed.push_back(file + " line " + number +
                          ": the zero-width characters, which show nothing, removed");
      }
    }
    changes.push_back(
        file + ": saved as ANSI" +
        (encoding == Encoding::kUtf8WithMark ? ", without the byte-order mark" : "") +
        (kept.empty() ? ""
                      : ", but for line " + kept +
                            ", which holds a character the ANSI code page has no place for and "
                            "stays as written, in UTF-8"));
    changes.insert(changes.end(), removed.begin(), removed.end());
  }
  if (text.find('\x1A') != std::string::npos) {
    text.erase(std::remove(text.begin(), text.end(), '\x1A'), text.end());
    changes.push_back(file + ": the Ctrl-Z deleted");
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      changes.push_back(file + ": a carriage return without a line feed made a line end");
      break;
    }
  }
  return Joined(Lines(text));
}

// A fix's lines for the list of changes: "\"warning_x=100\" and \"warning_y=200\"".
std::string QuotedLines(const std::string& fixed) {
  std::string shown;
  for (const std::string& line : Lines(fixed)) {
    shown += (shown.empty() ? "" : " and ") + Quoted(line);
  }
  return shown;
}

// Applies the first fix of each line of one file; false when none applies.
bool ApplyLineFixes(const FileReport& file, const std::string& path, FixResult& result) {
  std::map<std::size_t, const Finding*> fixes;
  for (const Finding& f : file.findings) {
    if (f.line == 0 || (f.fix != FixAction::kReplaceLine && f.fix != FixAction::kDropLine)) {
      continue;
    }
    // The first finding of a line gives its fix; a run gives its fix to each of its lines.
    for (std::size_t line = f.line; line <= std::max(f.line, f.last_line); ++line) {
      fixes.emplace(line, &f);
    }
  }
  std::string bytes;
  if (fixes.empty() || !ReadBytes(path, &bytes)) return false;
  std::vector<std::string> lines = Lines(bytes);
  std::vector<LineChange> changes;
  // From the last line up, so that a dropped line leaves the numbers above it as they were.
  for (auto it = fixes.rbegin(); it != fixes.rend(); ++it) {
    const std::size_t index = it->first - 1;
    if (index >= lines.size()) continue;
    const Finding& f = *it->second;
    if (f.fix == FixAction::kDropLine) {
      changes.push_back(LineChange{file.mod, it->first, lines[index], "", true});
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (lines[index] != f.fixed) {
      changes.push_back(LineChange{file.mod, it->first, lines[index], f.fixed, false});
      lines[index] = f.fixed;
    }
  }
  // Told from the first line down, a run of lines changed alike in one.
  std::reverse(changes.begin(), changes.end());
  for (std::size_t first = 0, end = 0; first < changes.size(); first = end) {
    const LineChange& c = changes[first];
    for (end = first + 1; end < changes.size(); ++end) {
      const LineChange& next = changes[end];
      if (next.line != changes[end - 1].line + 1 || next.before != c.before ||
          next.after != c.after || next.dropped != c.dropped) {
        break;
      }
    }
    const std::string where = file.file +
                              (end - first == 1 ? " line " + std::to_string(c.line)
                                                : " lines " + std::to_string(c.line) + "-" +
                                                      std::to_string(changes[end - 1].line) + " (" +
                                                      std::to_string(end - first) + " lines)") +
                              ": ";
    result.changes.push_back(where + (c.dropped
                                          ? "dropped " + Quoted(c.before)
                                          : Quoted(c.before) + " -> " + QuotedLines(c.after)));
  }
  result.lines.insert(result.lines.end(), changes.begin(), changes.end());
  return !changes.empty() && WriteBytes(path, Joined(lines));
}

bool IsEmptyFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder, error) &&
         fs::directory_iterator(folder, error) == fs::directory_iterator();
}

}  // namespace

bool FixRemoves(const Finding& finding) {
  if (finding.fix != FixAction::kNone) return true;
  if (!finding.left.empty()) return false;
  switch (finding.kind) {
    case FindingKind::kEncoding:
    case FindingKind::kByteOrderMark:
    case FindingKind::kLoneCarriageReturn:
      return true;
    case FindingKind::kEndMark:
      return finding.level == Level::kWarning;
    default:
      return false;
  }
}

std::vector<std::string> LinesLeft(const Report& fixed) {
  std::vector<std::string> left;
  for (const FileReport& file : fixed.files) {
    for (const Finding& f : file.findings) {
      if (f.level != Level::kWarning || FixRemoves(f)) continue;
      if (f.line == 0) {
        // The file as a whole: only what --fix could have done and did not.
        if (!f.left.empty()) left.push_back(file.file + ": " + f.left);
        continue;
      }
      const std::string lines =
          f.last_line == 0 ? "line " + std::to_string(f.line)
                           : "lines " + std::to_string(f.line) + "-" + std::to_string(f.last_line);
      left.push_back(file.file + " " + lines + ": " + WhyLeft(f));
    }
  }
  return left;
}

FixResult WriteFixedFolder(const Report& report, const std::string& out) {
  FixResult result;
  std::error_code error;
  const fs::path folder(out);
  if (fs::exists(folder, error) && !IsEmptyFolder(folder)) {
    result.error = "the folder " + DisplayText(out) +
                   " exists and is not empty: --fix writes only into a new or empty folder, so "
                   "that no file of yours is ever overwritten";
    return result;
  }
  // Where "\\" is no separator (Linux), the files the mods open stand beside the folder:
  // none of them may exist yet either.
  for (const FileReport& file : report.files) {
    const std::string target = modframe::SettingsPathText(out, file.mod.c_str());
    if (fs::exists(target, error)) {
      result.error = DisplayText(target) + " exists: --fix never overwrites a file";
      return result;
    }
  }
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder)) {
    result.error =
        "cannot make the folder " + DisplayText(out) + ": " + DisplayText(error.message());
    return result;
  }
  // The first pass: each file, or the near-named file that takes its place, saved as ANSI.
  bool wrote_any = false;
  for (const FileReport& file : report.files) {
    const bool no_file = file.state == FileState::kMissing || file.state == FileState::kUnreadable;
    std::string source = no_file ? std::string() : file.path;
    for (const Finding& f : file.findings) {
      if (f.fix == FixAction::kTakeFile && source.empty()) {
        source = f.fixed;
        result.changes.push_back(file.file + ": written from " +
                                 Quoted(DisplayText(fs::path(f.fixed).filename().string())));
      }
    }
    if (file.state == FileState::kUnreadable && source.empty()) {
      result.left.push_back(file.file + ": not written: it is there but cannot be read");
    } else if (source.empty()) {
      for (const Finding& f : file.findings) {
        if (f.kind == FindingKind::kNearNamed && !f.left.empty()) {
          result.left.push_back(file.file + ": not written: " + f.left);
          break;
        }
      }
    }
    std::string bytes;
    if (source.empty() || !ReadBytes(source, &bytes)) continue;
    const std::string target = modframe::SettingsPathText(out, file.mod.c_str());
    if (!WriteBytes(target, SavedAsAnsi(bytes, file.file, result.changes))) {
      result.error = "cannot write " + DisplayText(target);
      return result;
    }
    wrote_any = true;
  }
  // Then the lines, round after round, until the files give no more fixes.
  for (int round = 0; wrote_any && round < kMostRounds; ++round) {
    const Report fixed = CheckFolder(out);
    bool changed = false;
    for (const FileReport& file : fixed.files) {
      if (file.state == FileState::kRead) {
        changed = ApplyLineFixes(file, file.path, result) || changed;
      }
    }
    if (!changed) break;
  }
  result.ok = true;
  return result;
}

}  // namespace check
