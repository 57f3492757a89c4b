/*
 * Puts TZ into the process environment, where -2 means UTC+2, and makes the runtime reread it.
 */
#include <cstdlib>
#include <ctime>

#include "modtest/modtest.h"

namespace modtest {

void FixTimeZone() {
#ifdef _WIN32
  _putenv("TZ=XYZ-2");
  _tzset();
#else
  setenv("TZ", "XYZ-2", 1);
  tzset();
#endif
}

}  // namespace modtest
