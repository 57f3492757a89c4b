// The text written over a skill's icon: the time left on its cooldown.
#pragma once

#include <cstddef>

namespace cooldown_mod {

inline constexpr std::size_t kCooldownTextSize = 16;  // at most 15 characters and the NUL

// Times of this many seconds (100000 hours) or more are shown as exactly this much. Up to here
// single-precision hours and minutes still agree, so the minutes after the hours stay 00..59;
// above it they drift apart, and beyond 2^32 minutes they no longer fit the whole numbers.
inline constexpr float kLongestShownTime = 360000000.0f;

// first_time - second_time, rounded to single precision also where the x87 unit would keep
// more bits.
float RemainingSeconds(float first_time, float second_time);

// Formats the time left: "HH:MM" from one hour on (three or more hour digits from 100 hours),
// "MM:SS" from one minute on, whole seconds "S" from one second on, and below that seconds with
// one decimal ("0.4", "1.0"). Whole numbers are truncated. No time left, or not a number, gives
// "0.0"; huge times and infinity saturate at kLongestShownTime ("100000:00"). Only integers are
// printed, so every C runtime writes the same text.
void FormatCooldownText(float remaining, char (&text)[kCooldownTextSize]);

}  // namespace cooldown_mod
