// mod_clock's settings: the display format from the first line of its settings file.
#pragma once

#include <cstddef>
#include <string>

#include "modframe/frame.h"
#include "modframe/settings_file.h"

namespace clock_mod {

inline constexpr char kModName[] = "vornik.mod.clock";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

inline constexpr char kDefaultFormat[] = "%H:%M:%S %d.%m.%y";
// The clock text holds at most 127 characters and the NUL.
inline constexpr std::size_t kClockTextSize = 128;

// Replaces `format` with the first line of the file at `path`, every conversion the clock
// does not format shown as written and the rest written for this build's C runtime. Leaves `format`
// alone when the file cannot be opened.
void ReadClockFormat(const char* path, std::string& format,
                     modframe::SettingsFileObserver* observer = nullptr);

}  // namespace clock_mod
