// A decimal value the mod did not read whole: the advice made from what the player wrote (their
// number without its unit), and whether that advice has one reading.
#pragma once

#include <cstdint>
#include <string>

#include "modframe/settings_listener.h"

namespace check {

// What to tell about a decimal value, and the value --fix may write.
struct NumberAdvice {
  std::string text;
  std::string value;  // empty: --fix writes nothing
  std::string left;   // why --fix leaves the line, where the value has more than one reading
  bool two_readings = false;
};

// The advice for `value` of `key`, which the mod read as `reading` says (not whole);
// `built_in` is the key's built-in value.
NumberAdvice NumberNotRead(const char* key, const std::string& value,
                           const modframe::Reading& reading, std::uint32_t built_in);

// True for digits grouped in threes by blanks ("1 200", "12 000 000"): a blank as a thousands
// separator, which the mod removes, so the number reads as meant.
bool IsThousandsByBlanks(const std::string& word);

}  // namespace check
