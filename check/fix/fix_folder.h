// --fix: the player's settings files with every piece of advice applied, written into a new
// folder; the player's own files are only read.
#pragma once

#include <string>
#include <vector>

#include "report.h"

namespace check {

// A line --fix replaced, as the round that replaced it numbered it.
struct LineChange {
  std::string mod;  // "vornik.mod.enemy"
  std::size_t line;
  std::string before, after;  // the file's bytes; `after` empty for a dropped line
  bool dropped;
};

struct FixResult {
  bool ok = false;
  std::string error;                 // when not ok: why nothing was written
  std::vector<std::string> changes;  // what was changed, one line each, in UTF-8
  std::vector<LineChange> lines;     // the lines among them
  std::vector<std::string> left;     // files not written, and why, one line each, in UTF-8
};

// Writes the files of `report` (a checked, readable folder) into `out` with the advice applied:
// a missing file's near-named copy taken in its place, saved as ANSI with CR LF line ends
// (a Ctrl-Z and a byte-order mark gone), then, round after round, every line a finding gives
// a fix for replaced or dropped, until the files give no more. `out` must not exist, or be an
// empty folder; it is created.
FixResult WriteFixedFolder(const Report& report, const std::string& out);

// What --fix left as written in the fixed folder `fixed`: every warning about a line that has
// no fix, and every one about a file that says why --fix left it, one line each, with why (in
// UTF-8).
std::vector<std::string> LinesLeft(const Report& fixed);

// True for a finding that --fix removes: one with a fix of its own, or one about the bytes that
// saving as ANSI with CR LF rewrites; never one --fix says it leaves (Finding::left).
bool FixRemoves(const Finding& finding);

}  // namespace check
