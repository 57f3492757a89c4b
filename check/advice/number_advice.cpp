/*
 * Explains why a value was not read as a number and, where one number is plainly meant, offers it.
 * NumberNotRead goes through the causes in order: quotes, too large, a pixel unit, closing
 * punctuation, separators, other text after digits, no leading digits. Its result carries the
 * sentence for the player, and with it either the number to write or the reason why the choice is
 * left to the player. ReadSeparated splits values such as "1,920" for TwoReadings to word.
 * IsThousandsByBlanks stands apart and tests a word for digit groups parted by blanks.
 */
#include "number_advice.h"

#include <cctype>
#include <cstdint>

#include "advice.h"
#include "file_trace.h"
#include "modframe/key_value_file.h"
#include "printable.h"
#include "value_advice.h"

namespace check {

namespace {

// Units players write after a number of pixels: the number without them is meant.
constexpr const char* kPixelUnits[] = {"px", "pixel", "pixels"};

// What a statement or sentence ends with: the number before it is meant.
constexpr char kEndPunctuation[] = ";,.";

bool IsDigits(const std::string& text) {
  // Refusing empty text keeps a value without leading digits out of the branches that suggest
  // `front`.
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// `front` then `rest`, one separator and digits: the parts between the separators.
struct Separated {
  char separator = 0;
  std::string digits;           // every digit, the separators taken out
  std::string after;            // the digits after the first separator
  bool groups_of_three = true;  // every part after the first has three digits
  int parts = 1;
};

// For "1,234,567" the caller passes front "1" and rest ",234,567": digits becomes "1234567", after
// "234" and parts 3. `*out` is written on success alone.
bool ReadSeparated(const std::string& front, const std::string& rest, Separated* out) {
  if (rest.size() < 2 || (rest[0] != ',' && rest[0] != '.')) return false;
  Separated s;
  s.separator = rest[0];
  s.digits = front;
  std::size_t i = 0;
  while (i < rest.size()) {
    // Another kind of separator or any other character ends the attempt, so "1,234.5" is not read.
    if (rest[i] != s.separator) return false;
    std::size_t end = i + 1;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    const std::string part = rest.substr(i + 1, end - i - 1);
    if (part.empty()) return false;
    if (s.parts == 1) s.after = part;
    s.groups_of_three = s.groups_of_three && part.size() == 3;
    s.digits += part;
    ++s.parts;
    i = end;
  }
  *out = s;
  return true;
}

// Words a separated number without choosing for the player: two_readings is set and `left` filled
// whichever branch runs.
NumberAdvice TwoReadings(const char* key, const std::string& value, const std::string& front,
                         const Separated& s) {
  const std::string becomes = std::string(key) + " becomes 0: ";
  const std::string separator = s.separator == ',' ? "comma" : "point";
  NumberAdvice advice;
  advice.two_readings = true;
  // Two parts: a thousands separator, or two numbers (or a decimal fraction) in one value.
  std::string other;
  if (s.parts == 2 && s.separator == ',') {
    other = "the two numbers " + front + " and " + s.after;
  } else if (s.parts == 2) {
    other = "the number " + front + "." + s.after + " with a decimal point";
  }
  // "1,920" comes here: 1920, or the two numbers 1 and 920. With a point, "1.920", the other
  // reading is a decimal fraction.
  if (s.groups_of_three && !other.empty()) {
    advice.text = becomes + Quoted(value) + " may be " + s.digits + " with a thousands " +
                  separator + ", or " + other + ", and the mod reads digits only; write the " +
                  "number you mean in digits only, such as " + Assignment(key, s.digits) + " for " +
                  s.digits;
    advice.left = Quoted(value) + " reads two ways (" + s.digits + ", or " + other +
                  "): which one you meant is yours to say";
  } else if (s.groups_of_three) {
    // With more than two parts, as in "1,234,567", `other` is empty and the sentence names the
    // whole number 1234567 alone.
    advice.text = becomes + Quoted(value) + " is " + s.digits + " with thousands " + separator +
                  "s, and the mod reads digits only; write " + Assignment(key, s.digits);
    advice.left = Quoted(value) + " may also be several numbers: which you meant is yours to say";
  } else {
    // A comma between numbers may also be a decimal comma.
    if (s.separator == ',' && s.parts == 2) {
      other += ", or the number " + front + "." + s.after + " written with a decimal comma";
    }
    advice.text = becomes + Quoted(value) + " is " + other +
                  ", and the mod reads one whole number in digits only; write the whole number " +
                  "you mean, such as " + Assignment(key, front);
    advice.left = Quoted(value) + " is no whole number: which one you meant is yours to say";
  }
  return advice;
}

}  // namespace

// `reading` must be the result for this same `value`, since its count says where to cut it.
NumberAdvice NumberNotRead(const char* key, const std::string& value,
                           const modframe::Reading& reading, std::uint32_t built_in) {
  const std::string becomes = std::string(key) + " becomes 0: " + Quoted(value);
  const std::string inner = WithoutQuotes(value);
  // The text inside the quotes has to read as a whole number before it is offered; a quoted
  // "800px" goes on to the tests below.
  if (inner != value && modframe::ReadNumber(inner, 10).how == modframe::ValueReading::kWhole) {
    return {std::string(key) + " becomes 0: the quotes make " + Quoted(inner) +
                " no number; remove the quotes: " + Assignment(key, inner),
            inner, "", false};
  }
  if (reading.value_reading == modframe::ValueReading::kTooLarge) {
    return {becomes + " is more than " + std::to_string(UINT32_MAX) +
                ", the largest number the mod reads; write a smaller number",
            "", "the number you meant is yours to say", false};
  }
  // The count tells how far the reading got: "800px" with count 3 splits into "800" and "px".
  // Cutting `rest` at front.size() stays in range even for a count beyond the value's end, where
  // substr would throw.
  const std::string front = value.substr(0, reading.count);
  const std::string rest = value.substr(front.size());
  if (reading.value_reading == modframe::ValueReading::kStopped && IsDigits(front)) {
    for (const char* unit : kPixelUnits) {
      // The whole rest must be the unit, in any letter case: "800PX" passes, "800px;" does not.
      if (Lowered(rest) == unit) {
        return {becomes + " is not a plain number: the mod reads digits only, without the unit " +
                    Quoted(rest) + "; write " + Assignment(key, front),
                front, "", false};
      }
    }
    // Takes one last character with nothing after it: "800," means 800, while "800,5" goes on to
    // ReadSeparated.
    if (rest.size() == 1 && std::string(kEndPunctuation).find(rest[0]) != std::string::npos) {
      return {becomes + " is not a plain number: the mod reads digits only, without the " +
                  Quoted(rest) + " after them; write " + Assignment(key, front),
              front, "", false};
    }
    Separated separated;
    if (ReadSeparated(front, rest, &separated)) return TwoReadings(key, value, front, separated);
    return {becomes + " is not a plain number: the mod reads digits only, and " + Quoted(rest) +
                " follows " + front + "; write the number you mean in digits only",
            "",
            Quoted(rest) + " after " + front +
                " is no unit the mod knows: what you meant is "
                "yours to say",
            false};
  }
  // There is no number to build on here, so the built-in value serves as an example in the
  // sentence and is not offered as the one meant.
  return {becomes + " is not a number; write digits only (the built-in value is " +
              Assignment(key, std::to_string(built_in)) + ")",
          "", "no number can be read from " + Quoted(value), false};
}

bool IsThousandsByBlanks(const std::string& word) {
  std::size_t group = 0, groups = 0;
  bool first = true;
  // Runs one step past the end, so that the last group is closed by the same checks as those
  // before it.
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i]))) {
      ++group;
      continue;
    }
    if (i < word.size() && word[i] != ' ') return false;
    // The first group has one to three digits and each later one exactly three: "1 920" passes,
    // "1920" and "1 92" do not. A group of 0 comes from an empty word or a blank at either end.
    if (group == 0 || (first ? group > 3 : group != 3)) return false;
    first = false;
    group = 0;
    ++groups;
    while (i + 1 < word.size() && word[i + 1] == ' ') ++i;
  }
  // A single group, such as "192", is a plain number without any thousands separator.
  return groups > 1;
}

}  // namespace check
