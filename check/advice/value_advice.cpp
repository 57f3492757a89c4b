/*
 * Turns a colour, hex or number setting that reads wrongly into the words of a warning, with a
 * value to write when one is certain. ColourAdvice and HexAdvice sort the value by how
 * modframe::ReadNumber reads it. For a colour that needs advice, ReadColourForm then looks for
 * what the text could mean, and Meant words the answer according to how sure that reading is.
 * HexAdvice hands a value that reads whole on to MinusAdvice. No state is kept between calls, and
 * a ValueAdvice with all its fields empty means there is nothing to tell.
 */
#include "value_advice.h"

#include <cstdio>
#include <vector>

#include "advice.h"
#include "colour_forms.h"
#include "colour_words.h"
#include "modframe/key_value_file.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

using modframe::ValueReading;

constexpr char kColourForm[] =
    "write the colour as eight hex digits: alpha (FF for opaque), then red, green and blue";

// The digits of a value that reads whole: without its sign and 0x.
std::string BareDigits(const std::string& value) {
  std::string digits = value;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.erase(0, 1);
  // The sign has to go first, or the 0x of "-0xFF" would not stand at the front. That value gives
  // "FF", while a bare "0x" is kept as it is.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
  }
  return digits;
}

bool Negative(const std::string& value) {
  return !value.empty() && value[0] == '-';
}

std::string ColourNamed(std::uint32_t argb) {
  return HexDigits(argb) + " (" + ColourWords(argb) + ")";
}

// Why a colour that did not read gives 0.
std::string WhyNotRead(const std::string& value, const ColourForm& form) {
  const std::string inner = WithoutQuotes(value);
  // The quotes are blamed only when a colour was found inside them; otherwise the tests below look
  // for another cause.
  if (form.quoted && form.reading != ColourForm::Reading::kNone) {
    return std::string(value[0] == '`' ? "the backticks" : "the quotes") + " make " +
           Quoted(inner) + " no number";
  }
  if (!inner.empty() && inner[0] == '#') {
    return Quoted(value) + " is not a number (the \"#\" is not allowed)";
  }
  if (!form.form.empty()) {
    return Quoted(value) + " is written as " + form.form + ", which the mod does not read";
  }
  if (modframe::ReadNumber(value, 16).how == ValueReading::kTooLarge) {
    // The count leaves out a sign and 0x, so that it compares with the eight digits of a colour.
    return Quoted(value) + " has " + std::to_string(BareDigits(value).size()) +
           " digits, more than the eight of a colour";
  }
  return "no number can be read from " + Quoted(value);
}

// What to write, from what the player wrote.
ValueAdvice Meant(const char* key, const ColourForm& form, const std::string& text) {
  // Only a certain reading fills the second field, the value to write. A guess or no reading
  // leaves it empty and gives the reason in the third, so a guess is never applied as a fix.
  switch (form.reading) {
    case ColourForm::Reading::kCertain:
      return {text + "; " + (form.quoted ? "remove the quotes: " : "write ") +
                  Assignment(key, HexDigits(form.argb)) + " (" + ColourWords(form.argb) + ")",
              HexDigits(form.argb), ""};
    case ColourForm::Reading::kGuess:
      return {text + "; probably " + Assignment(key, HexDigits(form.argb)) + " (" +
                  ColourWords(form.argb) + "), but that is a guess: " + form.why,
              "", "probably " + HexDigits(form.argb) + ", but that is a guess: " + form.why};
    case ColourForm::Reading::kNone:
      break;
  }
  return {text + "; " + kColourForm, "",
          "no colour can be read from what is written: which one is yours to say"};
}

}  // namespace

std::string Assignment(const char* key, const std::string& value) {
  return std::string(key) + "=" + GameText(value);
}

std::string HexDigits(std::uint32_t value) {
  char text[16];
  // The zeros in front are kept, so 0xFF gives "000000FF". The cast matches %X, which takes an
  // unsigned int.
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// Collects the digits into groups, one begun at each blank: "FF FF 00 00" gives four groups of
// two, joined and read as FFFF0000.
bool IsHexDigitGroups(const std::string& word) {
  std::vector<std::string> groups(1);
  for (char c : word) {
    if (c == ' ') {
      // The group is still empty when the word starts with a blank or has two in a row.
      if (groups.back().empty()) return false;
      groups.emplace_back();
      continue;
    }
    const int digit = modframe::DigitValue(c);
    if (digit < 0 || digit >= 16) return false;
    groups.back() += c;
  }
  // A single group is a plain number, and an empty last group means the word ends in a blank.
  if (groups.size() < 2 || groups.back().empty()) return false;
  for (const std::string& group : groups) {
    // Each group must be as long as the first: "FF FFFF" is refused for its mixed lengths, "F F"
    // for its single digits.
    if (group.size() != groups[0].size() || (group.size() != 2 && group.size() != 4)) return false;
  }
  std::string joined;
  for (const std::string& group : groups) joined += group;
  // Well-formed groups can still be too long together: "FFFF FFFF FFFF" has twelve digits, more
  // than 32 bits hold.
  return modframe::ReadNumber(joined, 16).how == ValueReading::kWhole;
}

ValueAdvice ColourAdvice(const char* key, const std::string& value, std::uint32_t colour,
                         const std::string& coloured) {
  const bool whole = modframe::ReadNumber(value, 16).how == ValueReading::kWhole;
  const std::size_t digits = BareDigits(value).size();
  const std::string becomes = std::string(key) + " becomes " + ColourNamed(colour);
  // The sign has to be tested before the digits: "-00000001" wraps to FFFFFFFF, which has eight
  // digits and an alpha that is not 00, and would pass the next test as a good colour.
  if (whole && Negative(value)) {
    return {becomes +
                ": a colour has no sign, and a \"-\" in front wraps round below 0 (-1 "
                "reads as FFFFFFFF); " +
                kColourForm,
            "", "a colour has no sign: which one you meant is yours to say"};
  }
  // A 0x in front is not counted, so "0xFF0000FF" passes too.
  if (whole && (colour >> 24) != 0 && digits == 8) return {};
  const ColourForm form = ReadColourForm(value);
  // The top byte is the alpha: "FF0000" reads as 00FF0000, whose alpha is 00.
  if (whole && (colour >> 24) == 0) {
    return Meant(key, form, becomes + ", which has alpha 00: the " + coloured + " are invisible");
  }
  // Digits can be missing and the alpha still not be 00: the seven of "FF00000" read as 0FF00000,
  // with alpha 0F.
  if (whole) {
    return Meant(
        key, form,
        Quoted(value) + " has " + std::to_string(digits) + " digits, not eight: " + becomes);
  }
  return Meant(key, form,
               becomes + ", so the " + coloured + " are invisible: " + WhyNotRead(value, form));
}

ValueAdvice HexAdvice(const char* key, const std::string& value) {
  const modframe::NumberRead read = modframe::ReadNumber(value, 16);
  const ValueReading reading = read.how;
  const std::string becomes = std::string(key) + " becomes 00000000: " + Quoted(value);
  const std::string inner = WithoutQuotes(value);
  // This has to come before the cases below, whose sentences all say that the key becomes
  // 00000000. A whole value without a minus sign gets empty advice.
  if (reading == ValueReading::kWhole) return MinusAdvice(key, value, 16);
  if (inner != value && modframe::ReadNumber(inner, 16).how == ValueReading::kWhole) {
    return {becomes + ": the quotes make " + Quoted(inner) +
                " no number; remove the quotes: " + Assignment(key, inner),
            inner, ""};
  }
  // The text inside the quotes is tested, so "#1A" gives 1A whether it was quoted or not.
  if (!inner.empty() && inner[0] == '#' &&
      modframe::ReadNumber(inner.substr(1), 16).how == ValueReading::kWhole) {
    return {becomes + " is not a number (the \"#\" is not allowed); write " +
                Assignment(key, inner.substr(1)),
            inner.substr(1), ""};
  }
  switch (reading) {
    case ValueReading::kTooLarge:
      return {becomes + " has more digits than the eight of a 32-bit hex number (at most " +
                  "FFFFFFFF); write at most eight digits",
              "", "which eight digits you meant is yours to say"};
    case ValueReading::kStopped: {
      return {becomes + " is no hex number: " + Quoted(value.substr(read.stopped_at, 1)) +
                  " is no hex digit (0 to 9 and A to F); write the number with those digits only",
              "", "which hex number you meant is yours to say"};
    }
    default:
      return {becomes +
                  " holds no hex digit (0 to 9 and A to F); write the number with those "
                  "digits only",
              "", "no number can be read from " + Quoted(value)};
  }
}

ValueAdvice MinusAdvice(const char* key, const std::string& value, int base) {
  if (!Negative(value)) return {};
  // The wrapped number depends on the base: "-10" is FFFFFFF0 in base 16, where 10 means sixteen,
  // and 4294967286 in base 10.
  const std::uint32_t stored = modframe::ReadNumber(value, base).value;
  const std::string number = base == 16 ? HexDigits(stored) : std::to_string(stored);
  return {std::string(key) + " becomes " + number + ": " + Quoted(value) +
              " is negative, and the mod keeps no negative numbers: a \"-\" in front wraps "
              "round below 0 (-1 reads as " +
              (base == 16 ? "FFFFFFFF" : "4294967295") + "); write a number from 0 up",
          "", "the number you meant is yours to say"};
}

}  // namespace check
