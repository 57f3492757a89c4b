/*
 * Forwards to the header's listener template with a local NoListener, moving `start` along.
 */
#include "clock_settings.h"

namespace clock_mod {

std::string ReadClockFormat(const char* path, std::string start) {
  modframe::NoListener none;
  return ReadClockFormat(path, std::move(start), none);
}

}  // namespace clock_mod
