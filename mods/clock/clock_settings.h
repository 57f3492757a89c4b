// mod_clock's settings: the display format from the first line of its settings file.
#pragma once

#include <cstddef>
#include <string>

#include "clock_format.h"
#include "modframe/frame.h"
#include "modframe/settings_file.h"
#include "modframe/settings_listener.h"

namespace clock_mod {

inline constexpr char kModName[] = "vornik.mod.clock";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

inline constexpr char kDefaultFormat[] = "%H:%M:%S %d.%m.%y";
// The clock text holds at most 127 characters and the NUL.
inline constexpr std::size_t kClockTextSize = 128;

// The format from the first line of the file at `path`, every conversion the clock does not
// format shown as written and the rest written for this build's C runtime; `start` when the
// file cannot be opened. Only the first line is read.
std::string ReadClockFormat(const char* path, std::string start);

// The same reading, telling `listener` every decision.
template <typename Listener>
std::string ReadClockFormat(const char* path, std::string start, Listener& listener) {
  std::string line;
  if (!modframe::ReadFirstLine(path, line, listener.file_observer())) return start;
  if constexpr (Listener::kListens) {
    modframe::Reading told;
    told.kind = modframe::ReadingKind::kFirstLine;
    told.line = 1;
    told.text = line;
    listener.Tell(told);
  }
  MakeFormatSafe(line);
  AdaptFormatToRuntime(line);
  return line;
}

}  // namespace clock_mod
