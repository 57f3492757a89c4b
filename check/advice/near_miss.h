// Files and folders a player meant as a mod's settings file but named a little differently:
// Windows' hidden ".txt" ending, a copy Explorer made (" - Copy", " (1)"), WordPad's ".rtf", a
// shortcut (".lnk"), "_" or "-" for ".", other letter case or spacing.
#pragma once

#include <string>
#include <vector>

#include "report.h"

namespace check {

// True when `name` differs from `wanted` only in such a slip.
bool IsNearMiss(const std::string& name, const std::string& wanted);

struct NearName {
  std::string name;  // as it stands in the folder
  bool folder = false;
};

// The files and folders beside the file `path` names (in its folder) whose names are near
// misses of its name.
std::vector<NearName> NearMissesOf(const std::string& path);

// Tells every near miss beside the file, with what the mod does with it. Beside a missing file
// each is a warning naming the full path the mod opens; the one plain-text file among them,
// if only one, is what --fix takes in its place. Beside a file the mod reads, a copy with other
// text is a warning (the player may have edited the copy), one with the same text a note.
void AddNearMisses(FileReport& file);

}  // namespace check
