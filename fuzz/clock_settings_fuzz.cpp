// mod_clock's settings: the first line of any file, read through the file path the mod reads
// (modframe::ReadFirstLine, then MakeFormatSafe and AdaptFormatToRuntime, as the mod's settings
// step does), rendered into the label's 128-byte text.
#include <string>

#include "clock_check.h"
#include "modframe/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line = "%H:%M:%S %d.%m.%y";
  if (!modframe::ReadFirstLine(fuzz::WriteSettingsFile(data, size), line)) {
    fuzz::Fail("a written file cannot be read");
  }
  FUZZ_CHECK(line.find('\n') == std::string::npos, line);
  clock_mod::MakeFormatSafe(line);
  fuzz::CheckSafeFormat(line);

  std::tm time = {};
  time.tm_year = 126;
  time.tm_mon = 11;
  time.tm_mday = 22;
  time.tm_hour = 13;
  time.tm_min = 5;
  time.tm_sec = 9;
  time.tm_wday = 2;
  time.tm_yday = 355;
  fuzz::CheckRendering(fuzz::AdaptedFormat(line), time, 128);
  return 0;
}
