// Files a player meant as a mod's settings file but named a little differently: Windows'
// hidden ".txt" ending, "_" for ".", other letter case or spacing.
#pragma once

#include <string>
#include <vector>

#include "report.h"

namespace check {

// True when `name` differs from `wanted` only in such a slip.
bool IsNearMiss(const std::string& name, const std::string& wanted);

// The names beside the file `path` names (in its folder) that are near misses of its name.
std::vector<std::string> NearMissesOf(const std::string& path);

// Adds a warning to the report of a missing file for every near miss beside it, naming the
// full path the mod opens and the file the player made.
void AddNearMisses(FileReport& file);

}  // namespace check
