/*
 * Wraps the C runtime's calendar calls so that times stay 64 bits wide on both targets, with one
 * set of definitions per platform.
 */
#include "calendar.h"

namespace clock_mod {

#ifdef _WIN32

CalendarTime CurrentTime() {
  return _time64(nullptr);
}

CalendarTime MakeTime(std::tm& local) {
  return _mktime64(&local);
}

bool ToLocalTime(CalendarTime time, std::tm& local) {
  __time64_t value = time;
  const std::tm* converted = _localtime64(&value);
  if (converted == nullptr) return false;
  // Copied at once, because the runtime returns its own buffer, which later conversions reuse.
  local = *converted;
  return true;
}

#else

static_assert(sizeof(std::time_t) == 8, "build with -D_TIME_BITS=64");

CalendarTime CurrentTime() {
  return std::time(nullptr);
}

CalendarTime MakeTime(std::tm& local) {
  // Also normalises the caller's fields: day 32 of January becomes February 1.
  return std::mktime(&local);
}

bool ToLocalTime(CalendarTime time, std::tm& local) {
  const std::time_t value = time;
  return localtime_r(&value, &local) != nullptr;
}

#endif

}  // namespace clock_mod
