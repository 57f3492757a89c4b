// 64-bit calendar time on both targets: i386 glibc with 64-bit time_t, and the Windows
// runtime's explicit 64-bit routines (its time_t is 32-bit on x86).
#pragma once

#include <cstdint>
#include <ctime>

namespace clock_mod {

using CalendarTime = std::int64_t;

CalendarTime CurrentTime();
CalendarTime MakeTime(std::tm& local);
// Converts to local broken-down time; false when the runtime cannot convert the value.
bool ToLocalTime(CalendarTime time, std::tm& local);

}  // namespace clock_mod
