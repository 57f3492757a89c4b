// One check per settings file, each through the mod's own reader.
#pragma once

#include <string>

#include "modframe/key_value_file.h"
#include "report.h"

namespace check {

// Reads the folder's settings files with the mods' own readers, each checked by its own
// check, and tells what the folder as a whole shows.
Report CheckFolder(const std::string& folder);

FileReport CheckClock(const std::string& folder);
// A key=value file, from its mod's declaration.
FileReport CheckKeyValueFile(const modframe::KeyValueFileView& file, const std::string& folder);
FileReport CheckPower(const std::string& folder);
FileReport CheckSocial(const std::string& folder);

// The first map name mod_enemy will be active on with this folder's file; empty when none.
std::string FirstListedMap(const std::string& folder);

// The clock text the mod shows for the format as it keeps it, at 14:05:36 on 23 February of
// the current year.
std::string ClockSampleText(const std::string& format);

// The power shown in the sample label.
inline constexpr int kSamplePower = 1500;

}  // namespace check
