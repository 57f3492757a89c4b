/*
 * Works out which colour a written value most likely means, as an ARGB number with the name of the
 * form it was written in. ReadColourForm strips quotes, lowers the text and picks a reader by how
 * the value begins: hex digits, rgb() or rgba(), or a colour name. Each reader returns a certain
 * reading, a guess with the other possible colour and the reason for doubt, or no colour at all. A
 * value that only looks like rgb() or rgba() still comes back with a form that tells what is wrong
 * with it.
 */
#include "colour_forms.h"

#include <string>
#include <vector>

#include "advice.h"
#include "colour_words.h"
#include "file_trace.h"
#include "modframe/text.h"
#include "value_advice.h"

namespace check {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

bool AllHexDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    // DigitValue has to be bounded on both sides: negative means no digit, and 16 or more a digit
    // of a larger base.
    const int digit = modframe::DigitValue(c);
    if (digit < 0 || digit >= 16) return false;
  }
  return true;
}

// The digits must have passed AllHexDigits, and there may be at most eight, since the top bits of
// a longer number would be shifted out.
std::uint32_t HexValue(const std::string& digits) {
  std::uint32_t value = 0;
  for (char c : digits) value = value << 4 | static_cast<std::uint32_t>(modframe::DigitValue(c));
  return value;
}

// The pieces between "," of what stands between `open` and the closing ")", or false.
bool Arguments(const std::string& lowered, const char* open, std::vector<std::string>* pieces) {
  // `pieces` is touched only after this test, so Functional can use the same vector for its second
  // try. The text "rgb()" gives one empty piece, which Channel refuses.
  if (!StartsWith(lowered, open) || lowered.back() != ')') return false;
  const std::string inside =
      lowered.substr(std::string(open).size(), lowered.size() - std::string(open).size() - 1);
  std::size_t begin = 0;
  for (std::size_t comma = inside.find(',');; comma = inside.find(',', begin)) {
    pieces->push_back(inside.substr(begin, comma == std::string::npos ? comma : comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  return true;
}

// A channel 0 to 255 in decimal digits.
bool Channel(const std::string& text, std::uint32_t* channel) {
  // Three digits at most keep the sum small; 256 to 999 are refused at the end. By then `channel`
  // is already written, so callers must not use it after a false.
  if (text.empty() || text.size() > 3) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  *channel = value;
  return value <= 255;
}

// rgba()'s alpha, 0 to 1 ("0.5", ".5", "1"), as 0 to 255.
bool Alpha(const std::string& text, std::uint32_t* alpha) {
  double value = 0;
  char rest = 0;
  // The character test keeps out signs, exponents and "nan", which sscanf would accept. The extra
  // %c catches leftovers: "0.5.5" converts two items and is refused. Rounding turns 0.5 into 128.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
      std::sscanf(text.c_str(), "%lf%c", &value, &rest) != 1 || value > 1) {
    return false;
  }
  *alpha = static_cast<std::uint32_t>(value * 255 + 0.5);
  return true;
}

ColourForm Certain(std::uint32_t argb, const char* form) {
  ColourForm read;
  read.reading = ColourForm::Reading::kCertain;
  read.argb = argb;
  read.form = form;
  return read;
}

ColourForm Guess(std::uint32_t argb, std::uint32_t other, const char* form, std::string why) {
  ColourForm read = Certain(argb, form);
  // When both readings give the same colour there is no doubt left: "#FFFFFFFF" is white in either
  // order and stays certain.
  if (argb != other) {
    read.reading = ColourForm::Reading::kGuess;
    read.other = other;
    read.why = std::move(why);
  }
  return read;
}

ColourForm Functional(const std::string& lowered) {
  std::vector<std::string> pieces;
  std::uint32_t red = 0, green = 0, blue = 0, alpha = 255;
  if (Arguments(lowered, "rgb(", &pieces)) {
    if (pieces.size() == 3 && Channel(pieces[0], &red) && Channel(pieces[1], &green) &&
        Channel(pieces[2], &blue)) {
      // rgb(255,128,0) gives FFFF8000.
      return Certain(kOpaque | red << 16 | green << 8 | blue, "rgb(red,green,blue)");
    }
    ColourForm none;
    none.form = "rgb(red,green,blue) with numbers other than three from 0 to 255";
    return none;
  }
  if (Arguments(lowered, "rgba(", &pieces)) {
    if (pieces.size() == 4 && Channel(pieces[0], &red) && Channel(pieces[1], &green) &&
        Channel(pieces[2], &blue) && Alpha(pieces[3], &alpha)) {
      return Certain(alpha << 24 | red << 16 | green << 8 | blue, "rgba(red,green,blue,alpha)");
    }
    ColourForm none;
    none.form =
        "rgba(red,green,blue,alpha) with numbers other than three from 0 to 255 and an "
        "alpha from 0 to 1";
    return none;
  }
  return ColourForm();
}

ColourForm Digits(std::string digits, bool hash) {
  if (!AllHexDigits(digits)) return ColourForm();
  for (char& c : digits) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  // Only eight digits fit the number; longer texts match none of the lengths below and end as no
  // colour.
  const std::uint32_t value = HexValue(digits.substr(0, 8));
  if (hash && digits.size() == 3) {
    std::string doubled;
    // Each digit is doubled, as web pages do: "#F80" becomes FF8800, and with full alpha FFFF8800.
    for (char c : digits) doubled += std::string(2, c);
    return Certain(kOpaque | HexValue(doubled), "#RGB");
  }
  if (digits.size() == 6) return Certain(kOpaque | value, hash ? "#RRGGBB" : "RRGGBB, no alpha");
  if (digits.size() == 8 && hash) {
    // Web pages read "#RRGGBBAA"; the mods read AARRGGBB.
    const std::uint32_t rgba = (value & 0xFF) << 24 | value >> 8;
    // "#11223344" is guessed as 44112233, with 11223344 kept as the other reading.
    return Guess(rgba, value, "#RRGGBBAA",
                 "web pages read eight digits after \"#\" as red, green, blue, then alpha, "
                 "but they may be alpha first, " +
                     HexDigits(value));
  }
  if (digits.size() == 8 && (value >> 24) == 0) {
    if ((value & 0xFF) == 0xFF) {
      // Alpha 00 in front and FF at the end: RGBA, written where ARGB is read.
      return Guess((value & 0xFF) << 24 | value >> 8, kOpaque | value, "RRGGBBAA",
                   "it looks like red, green, blue, then alpha FF, which the mod reads as alpha "
                   "00 in front; with alpha FF put in front of the same digits it would be " +
                       HexDigits(kOpaque | value));
    }
    // Alpha 00 would make the colour invisible, so the same digits are returned with alpha FF:
    // "00336699" gives FF336699.
    return Certain(kOpaque | value, "AARRGGBB with alpha 00");
  }
  if (digits.size() == 8) return Certain(value, "AARRGGBB");
  if (digits.size() == 7 && digits[0] == 'F') {
    // "F112233" is guessed as FF112233. The other reading supposes that the last digit is missing
    // and gives F1122330. The test for "F" relies on the upper-casing above.
    return Guess(0xF0000000 | value, HexValue(digits + "0"), "seven digits",
                 "one digit is missing, most likely an F of alpha FF, but it may be another");
  }
  return ColourForm();
}

}  // namespace

ColourForm ReadColourForm(const std::string& value) {
  const std::string inner = WithoutQuotes(value);
  const bool quoted = inner != value;
  const std::string lowered = Lowered(inner);
  ColourForm read;
  std::uint32_t rgb = 0, web_rgb = 0;
  if (lowered.empty()) {
    read = ColourForm();
  } else if (lowered[0] == '#') {
    read = Digits(lowered.substr(1), true);
  } else if (StartsWith(lowered, "0x")) {
    read = Digits(lowered.substr(2), false);
  } else if (StartsWith(lowered, "rgb")) {
    read = Functional(lowered);
  } else if (ColourOfName(lowered, &rgb, &web_rgb)) {
    // The doubt about a name exists only where the two colour values for it differ; otherwise
    // Guess returns a certain reading.
    read = Guess(kOpaque | rgb, kOpaque | web_rgb, "a colour name",
                 "web pages mean " + HexDigits(kOpaque | web_rgb) + " by that name");
    read.form = "a colour name";
  } else {
    read = Digits(lowered, false);
  }
  read.quoted = quoted;
  return read;
}

}  // namespace check
