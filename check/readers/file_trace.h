// What a mod's reader told about the file it read: whether it opened, every line it handed
// out, and where a Ctrl-Z ended the file. Shared by the four checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "modframe/frame.h"
#include "modframe/settings_file.h"
#include "modframe/settings_listener.h"
#include "report.h"

namespace check {

// Only what the checks report is kept, never the whole file, so a file of any size is checked
// in memory bounded by its longest line and its findings.
struct FileTrace {
  bool opened = false;
  std::size_t line_count = 0;
  std::string first_line;   // line 1 as the reader returned it
  std::string latest_line;  // the line the reader returned last: the one it tells about
  std::vector<std::size_t> lone_cr_lines;  // the lines that hold a carriage return
  std::size_t end_mark_line = 0;           // 0: no Ctrl-Z was reached
  bool bytes_after_end_mark = false;
};

// A reader's observer that keeps the trace; `Observer` is the reader's own observer type.
template <typename Observer>
class Traced : public Observer {
 public:
  void OnOpened(bool opened) override { trace.opened = opened; }
  void OnLine(std::size_t, const std::string& line) override {
    if (++trace.line_count == 1) trace.first_line = line;
    trace.latest_line = line;
    if (line.find('\r') != std::string::npos) trace.lone_cr_lines.push_back(trace.line_count);
  }
  void OnEndMark(std::size_t line_number, bool bytes_follow) override {
    trace.end_mark_line = line_number;
    trace.bytes_after_end_mark = bytes_follow;
  }

  FileTrace trace;
};

// A listener for a one-line file, whose check reads the line from the trace.
class ListenerToLines : public modframe::SettingsListener {
 public:
  void Tell(const modframe::Reading&) override {}
};

// The settings path a mod builds for `folder`, by its own rule.
struct SettingsPath {
  bool usable = true;      // false: the mod does not read its file at all
  bool cut = false;        // the mod cuts the path and opens what is left
  std::size_t length = 0;  // of the full path
  std::string path;        // what the mod opens
};

SettingsPath PathFor(const char* mod_name, modframe::SettingsPathRule rule,
                     const std::string& folder);

// A report for the mod's file, with the findings that the path and a missing file give.
// Returns false when the mod reads no file (path too long or file missing): the caller then
// reports the built-in defaults.
FileReport StartReport(const char* mod_name, const SettingsPath& path);
bool FinishOpen(const FileTrace& trace, FileReport& report);

// Findings about how text mode read the lines: a byte-order mark, a lone carriage return, a
// Ctrl-Z. `first_line_is` says what the first line becomes ("the first key"); with
// `cr_is_blank` the reader drops a carriage return with the other whitespace, so a lone one
// joins what should have been two lines.
void AddTextModeFindings(const FileTrace& trace, const char* first_line_is, bool cr_is_blank,
                         FileReport& report);

// Bytes removed from inside a name or value: for every run of whitespace in `raw` between two
// characters that are not `separators`, the word it splits. A comment is cut off first.
std::vector<std::string> SplitWords(const std::string& raw, const char* separators);

// How many lines the file at `path` holds, in the text mode the mods read it in: a file whose
// mod reads only its first line still has the rest, which advice may move up.
std::size_t LinesInFile(const std::string& path);

bool StartsWith(const std::string& text, const char* prefix);
std::string Lowered(std::string text);

}  // namespace check
