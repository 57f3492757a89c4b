// The text written over a skill's icon: the time left on its cooldown.
#pragma once

#include <cstddef>

namespace cooldown_mod {

inline constexpr std::size_t kCooldownTextSize = 16;  // at most 15 characters and the NUL

// The longest time whose text the single-precision steps define: 131072 hours and 59 minutes
// (471,862,752 s). Up to here the minutes after the hours, total minutes minus 60 times the
// hours, stay within 00..59. At the next float, 471,862,784 s, the hours round up to 131073
// while the total minutes do not, so the difference leaves 0..59; every longer time, infinity
// too, is shown as this one.
inline constexpr float kLongestShownTime = 471862752.0f;

// first_time - second_time, rounded to single precision also where the x87 unit would keep
// more bits.
float RemainingSeconds(float first_time, float second_time);

// Formats the time left: "HH:MM" from one hour on (three or more hour digits from 100 hours),
// "MM:SS" from one minute on, whole seconds "S" from one second on, and below that seconds with
// one decimal ("0.4", "1.0"). Whole numbers are truncated. No time left, or not a number, gives
// "0.0"; longer times than kLongestShownTime, infinity too, show as it does ("131072:59"). Only
// integers are printed, so every C runtime writes the same text.
void FormatCooldownText(float remaining, char (&text)[kCooldownTextSize]);

}  // namespace cooldown_mod
