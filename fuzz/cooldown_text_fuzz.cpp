// mod_cooldown's text: every 32-bit float pattern as the time left. The text always fits its
// 16 bytes and has one of the four shapes, with minutes and seconds below 60 and the whole
// numbers within one of the exact truncation (single-precision division may round up).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "cooldown_text.h"
#include "fuzz_file.h"

namespace {

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool Near(double shown, double exact) {
  return std::fabs(shown - exact) <= 1.0;
}

void CheckText(float remaining, const char* text) {
  const std::string shown(text);
  const std::string context = shown + " for " + std::to_string(remaining);
  if (!(remaining > 0.0f)) {
    FUZZ_CHECK(shown == "0.0", context);
    return;
  }
  const double seconds = std::fmin(static_cast<double>(remaining),
                                   static_cast<double>(cooldown_mod::kLongestShownTime));
  const std::size_t colon = shown.find(':');
  const std::size_t dot = shown.find('.');
  if (colon != std::string::npos) {
    const std::string high = shown.substr(0, colon);
    const std::string low = shown.substr(colon + 1);
    FUZZ_CHECK(AllDigits(high) && AllDigits(low) && low.size() == 2 && high.size() >= 2, context);
    FUZZ_CHECK(std::stoul(low) < 60, context);
    // Hours and minutes, or (just below the hour) minutes and seconds.
    const double number = std::stod(high);
    FUZZ_CHECK((seconds >= 3599.0 && Near(number, std::floor(seconds / 3600.0))) ||
                   (seconds < 3601.0 && Near(number, std::floor(seconds / 60.0))),
               context);
  } else if (dot != std::string::npos) {
    FUZZ_CHECK(shown.size() == 3 && dot == 1 && AllDigits(shown.substr(0, 1)) &&
                   AllDigits(shown.substr(2)),
               context);
    FUZZ_CHECK(seconds < 1.0 && std::fabs(std::stod(shown) - seconds) <= 0.05 + 1e-9, context);
  } else {
    FUZZ_CHECK(AllDigits(shown) && std::stoul(shown) >= 1 && std::stoul(shown) < 60, context);
    FUZZ_CHECK(Near(std::stod(shown), std::floor(seconds)), context);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  float remaining;
  std::memcpy(&remaining, data, sizeof remaining);
  char text[cooldown_mod::kCooldownTextSize];
  std::memset(text, 0x5A, sizeof text);
  cooldown_mod::FormatCooldownText(remaining, text);
  FUZZ_CHECK(std::memchr(text, '\0', sizeof text) != nullptr, std::to_string(remaining));
  CheckText(remaining, text);

  if (size >= 8) {  // the difference of two host times, as the hook works it out
    float second;
    std::memcpy(&second, data + 4, sizeof second);
    const float difference = cooldown_mod::RemainingSeconds(remaining, second);
    cooldown_mod::FormatCooldownText(difference, text);
    CheckText(difference, text);
  }
  return 0;
}
