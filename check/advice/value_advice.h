// Advice about one hex value of a key=value file, from what the player wrote: the words of the
// warning, and the value to write where what the player meant has one reading.
#pragma once

#include <cstdint>
#include <string>

namespace check {

struct ValueAdvice {
  std::string text;   // empty: the value reads as written, nothing to tell
  std::string value;  // empty: no value is certain, --fix leaves the line
  std::string left;   // no value: why --fix leaves the line, for "left as written"
};

// A colour key `key` whose value `value` the mod read as `colour`: empty when that is an
// opaque or see-through colour written with eight digits. `coloured` names what it colours
// ("enemies' names").
ValueAdvice ColourAdvice(const char* key, const std::string& value, std::uint32_t colour,
                         const std::string& coloured);

// A hex key that is no colour: its value did not read, or read only through a minus sign.
ValueAdvice HexAdvice(const char* key, const std::string& value);

// A number key of `base` (10 or 16) whose value read through a minus sign: the mod keeps it
// wrapped round below 0.
ValueAdvice MinusAdvice(const char* key, const std::string& value, int base);

// True when `word` is a hex number written in groups of two or four digits between single
// blanks, as the number it reads as without them: "FF FF 00 00", "FFFF 0000".
bool IsHexDigitGroups(const std::string& word);

// "key=value" for a sentence, the value as the game draws it.
std::string Assignment(const char* key, const std::string& value);

// "FF0000FF": eight upper-case hex digits.
std::string HexDigits(std::uint32_t value);

}  // namespace check
