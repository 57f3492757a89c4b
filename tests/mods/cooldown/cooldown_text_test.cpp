// FormatCooldownText on its own: long times up to the longest shown time and beyond it, the
// one-decimal rounding, and the fields after the first staying within 00..59 near every minute
// and hour boundary and through every long time.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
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

// Whole part of a single-precision quotient, rounded to single precision first as the steps
// are, also where the x87 unit would keep more bits.
std::uint32_t WholeQuotient(float dividend, float divisor) {
  volatile float quotient = dividend / divisor;
  return static_cast<std::uint32_t>(quotient);
}

// Beyond 100000 hours the single-precision steps still define the text, up to the longest
// shown time; from the next float on, every time shows as the longest.
TEST(FormatCooldownText, LongTimesFollowTheStepsUpToTheLongestShownTime) {
  const float longest = cooldown_mod::kLongestShownTime;
  const float beyond = std::nextafter(longest, std::numeric_limits<float>::infinity());
  struct Case {
    float remaining;
    const char* text;
  };
  const Case cases[] = {
      {359999968.0f, "99999:59"},
      {360000000.0f, "100000:00"},
      {360003616.0f, "100001:00"},
      {4e8f, "111111:06"},
      {4.5e8f, "125000:00"},
      {471862720.0f, "131072:58"},
      {longest, "131072:59"},  // 471,862,752
      {beyond, "131072:59"},   // 471,862,784: the first time the steps give no minutes for
      {std::nextafter(beyond, FLT_MAX), "131072:59"},
      {4.8e8f, "131072:59"},
      {2.6e11f, "131072:59"},  // total minutes beyond 32 bits
      {1.6e13f, "131072:59"},  // hours beyond 32 bits
      {1e30f, "131072:59"},
      {FLT_MAX, "131072:59"},
      {std::numeric_limits<float>::infinity(), "131072:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    EXPECT_EQ(Format(c.remaining), c.text);
  }

  // Why the longest is there: at the next float the hours round up and the total minutes do
  // not, so the minutes after the hours would be -1.
  EXPECT_EQ(longest, 471862752.0f);
  EXPECT_EQ(WholeQuotient(longest, 3600.0f), 131072u);
  EXPECT_EQ(WholeQuotient(longest, 60.0f), 60u * 131072u + 59u);
  EXPECT_EQ(WholeQuotient(beyond, 3600.0f), 131073u);
  EXPECT_EQ(WholeQuotient(beyond, 60.0f), 60u * 131073u - 1u);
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

TEST(FormatCooldownText, MinutesStayInRangeAroundHoursUpToTheLongestShownTime) {
  for (int hour = 100; hour < 130000 && !HasFailure(); hour += 13) {
    CheckAround(static_cast<float>(hour) * 3600.0f);
  }
  for (int hour = 130000; hour <= 131073 && !HasFailure(); ++hour) {
    CheckAround(static_cast<float>(hour) * 3600.0f);
  }
  CheckAround(cooldown_mod::kLongestShownTime);
}

// Every float from 100000 hours to past the longest shown time, ascending: minutes always
// within 00..59 and the shown time never falling.
TEST(FormatCooldownText, EveryTimeBeyondOneHundredThousandHoursHasMinutesWithinTheHour) {
  const float end = std::nextafter(cooldown_mod::kLongestShownTime, FLT_MAX) * 1.001f;
  double previous = 0.0;
  for (float remaining = 360000000.0f; remaining < end && !HasFailure();
       remaining = std::nextafter(remaining, FLT_MAX)) {
    const std::string text = Format(remaining);
    const double shown = ShownSeconds(text, true);
    ASSERT_GE(shown, previous) << "at " << remaining << ": " << text;
    previous = shown;
  }
}

}  // namespace
