#include "cooldown_text.h"

#include <cmath>
#include <cstdint>

#include "modframe/text.h"

namespace cooldown_mod {

namespace {

// Rounds to single precision, in which the time is worked out. i386 code may keep floats in
// 80-bit x87 registers, and this compiler does not round them at C++ assignments; a store to
// memory always does.
float Single(float value) {
  volatile float stored = value;
  return stored;
}

// Truncation toward zero; every caller passes a value from 0 to below 2^32.
std::uint32_t WholePart(float value) {
  return static_cast<std::uint32_t>(value);
}

// Tenths in a time below one second, rounded to the nearest with ties to even: the correctly
// rounded one-decimal text, which not every C runtime's "%.1f" writes (0.25 must read 0.2).
std::uint32_t RoundToTenths(float remaining) {
  const double tenths = static_cast<double>(remaining) * 10.0;  // exact: 24 + 4 bits
  const double whole = std::floor(tenths);
  const double fraction = tenths - whole;
  std::uint32_t rounded = static_cast<std::uint32_t>(whole);
  if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 == 1)) ++rounded;
  return rounded;
}

void FormatTenths(char (&text)[kCooldownTextSize], std::uint32_t tenths) {
  modframe::FormatBounded(text, sizeof text, "%u.%u", tenths / 10, tenths % 10);
}

}  // namespace

float RemainingSeconds(float first_time, float second_time) {
  return Single(first_time - second_time);
}

void FormatCooldownText(float remaining, char (&text)[kCooldownTextSize]) {
  if (!(remaining > 0.0f)) {  // no time left, or not a number
    FormatTenths(text, 0);
    return;
  }
  if (remaining > kLongestShownTime) remaining = kLongestShownTime;  // infinity too

  const std::uint32_t hours = WholePart(Single(remaining / 3600.0f));
  const std::uint32_t total_minutes = WholePart(Single(remaining / 60.0f));
  if (hours != 0) {
    modframe::FormatBounded(text, sizeof text, "%02u:%02u", hours, total_minutes - 60 * hours);
    return;
  }
  // Seconds are shown only below an hour. Above 125,829,176 s, where they never are, the
  // rounded total minutes can exceed the time and the difference would have no whole part.
  const std::uint32_t seconds =
      WholePart(Single(remaining - static_cast<float>(60 * total_minutes)));
  if (total_minutes != 0) {
    modframe::FormatBounded(text, sizeof text, "%02u:%02u", total_minutes, seconds);
  } else if (seconds != 0) {
    modframe::FormatBounded(text, sizeof text, "%u", seconds);
  } else {
    FormatTenths(text, RoundToTenths(remaining));
  }
}

}  // namespace cooldown_mod
