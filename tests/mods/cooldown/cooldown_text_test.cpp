// FormatCooldownText on its own: the saturation of huge times, the one-decimal rounding, and
// the fields after the first staying within 00..59 near every minute and hour boundary.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "cooldown_text.h"

namespace {

using cooldown_mod::FormatCooldownText;

std::string Format(float remaining) {
  char text[cooldown_mod::kCooldownTextSize];
  std::memset(text, 'x', sizeof text);
  FormatCooldownText(remaining, text);
  return text;
}

TEST(FormatCooldownText, HugeTimesSaturateAtOneHundredThousandHours) {
  const float huge[] = {
      std::numeric_limits<float>::infinity(),
      FLT_MAX,
      1e30f,
      1.6e13f,  // hours beyond 32 bits
      2.6e11f,  // total minutes beyond 32 bits
      4.8e8f,   // single-precision hours and minutes no longer agree
      cooldown_mod::kLongestShownTime,
  };
  for (float remaining : huge) {
    SCOPED_TRACE(remaining);
    EXPECT_EQ(Format(remaining), "100000:00");
  }
  EXPECT_EQ(Format(std::nextafter(cooldown_mod::kLongestShownTime, 0.0f)), "99999:59");
}

TEST(FormatCooldownText, NoTimeLeftReadsZero) {
  const float none[] = {
      0.0f,
      -0.0f,
      -1.0f,
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(),
      -std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::denorm_min(),  // above zero, but rounds to 0.0
      0.049f,
  };
  for (float remaining : none) {
    SCOPED_TRACE(remaining);
    EXPECT_EQ(Format(remaining), "0.0");
  }
}

// The correctly rounded one-decimal text of each float below one second (ties to even), as
// the C standard's "%.1f" defines it. Some C runtimes round 0.25 up; the mod must not differ.
TEST(FormatCooldownText, OneDecimalRoundsToNearestTiesToEven) {
  struct Case {
    float remaining;
    const char* text;
  };
  const Case cases[] = {
      {0.05f, "0.1"},  // 0.0500000007
      {0.15f, "0.2"},  // 0.150000006
      {0.25f, "0.2"},  // exact tie
      {0.35f, "0.3"},  // 0.349999994
      {0.45f, "0.4"},  // 0.449999988
      {0.55f, "0.6"},  // 0.550000012
      {0.65f, "0.6"},  // 0.649999976
      {0.75f, "0.8"},  // exact tie
      {0.85f, "0.9"},  // 0.850000024
      {0.95f, "0.9"},  // 0.949999988
      {std::nextafter(1.0f, 0.0f), "1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    EXPECT_EQ(Format(c.remaining), c.text);
  }
}

// The time a text shows, in seconds; `hours_form` tells "HH:MM" from "MM:SS". Fails the test
// when the field after a colon is not two digits from 00 to 59.
double ShownSeconds(const std::string& text, bool hours_form) {
  unsigned first = 0, second = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    EXPECT_EQ(std::sscanf(text.c_str(), "%u:%u", &first, &second), 2) << text;
    EXPECT_GE(colon, 2u) << text;
    EXPECT_EQ(text.size(), colon + 3) << text;
    EXPECT_LE(second, 59u) << text;
    return hours_form ? first * 3600.0 + second * 60.0 : first * 60.0 + second;
  }
  if (text.find('.') != std::string::npos) {
    EXPECT_EQ(std::sscanf(text.c_str(), "%u.%u", &first, &second), 2) << text;
    return first + second / 10.0;
  }
  EXPECT_EQ(std::sscanf(text.c_str(), "%u", &first), 1) << text;
  return first;
}

// Walks the 80 consecutive floats around `boundary` and checks every text: within 15
// characters, the field after the colon within 00..59, and never less time than the float
// before it showed.
void CheckAround(float boundary) {
  float remaining = boundary;
  for (int i = 0; i < 40; ++i) remaining = std::nextafter(remaining, 0.0f);
  double previous = -1.0;
  for (int i = 0; i < 80; ++i, remaining = std::nextafter(remaining, FLT_MAX)) {
    const std::string text = Format(remaining);
    ASSERT_LE(text.size(), 15u) << remaining;
    const double shown = ShownSeconds(text, remaining >= 3600.0f);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "at " << remaining << ": " << text;
    ASSERT_GE(shown, previous) << "at " << remaining << ": " << text;
    previous = shown;
  }
}

TEST(FormatCooldownText, FieldsStayInRangeAroundEveryMinuteOfTheFirstHundredHours) {
  for (int minute = 1; minute <= 100 * 60 && !HasFailure(); ++minute) {
    CheckAround(static_cast<float>(minute) * 60.0f);
  }
}

TEST(FormatCooldownText, MinutesStayInRangeAroundHoursUpToSaturation) {
  for (int hour = 100; hour < 99000 && !HasFailure(); hour += 13) {
    CheckAround(static_cast<float>(hour) * 3600.0f);
  }
  for (int hour = 99000; hour < 100000 && !HasFailure(); ++hour) {
    CheckAround(static_cast<float>(hour) * 3600.0f);
  }
}

}  // namespace
