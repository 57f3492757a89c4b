/*
 * Reads the clock's format line and prepares it for strftime.
 */
#include "clock_settings.h"

#include "clock_format.h"

namespace clock_mod {

void ReadClockFormat(const char* path, std::string& format,
                     modframe::SettingsFileObserver* observer) {
  std::string line;
  if (!modframe::ReadFirstLine(path, line, observer)) return;
  // Must come first: it would turn the adapter's "%-d" into "%%-d".
  MakeFormatSafe(line);
  AdaptFormatToRuntime(line);
  format.swap(line);
}

}  // namespace clock_mod
