// A colour written in a form other than the mods' eight hex digits AARRGGBB, read the way the
// form means it: "#RGB", "#RRGGBB", "rgb(r,g,b)", "rgba(r,g,b,a)", a colour's name, six digits
// without alpha, quotes or backticks around it, RGBA where ARGB is read.
#pragma once

#include <cstdint>
#include <string>

namespace check {

struct ColourForm {
  enum class Reading {
    kNone,     // the form tells no colour
    kCertain,  // the form has one reading: `argb`
    kGuess,    // likely `argb`, but `other` reads as well; `why` says why
  };
  Reading reading = Reading::kNone;
  std::uint32_t argb = 0;
  std::uint32_t other = 0;
  std::string form;     // the form in words: "a colour name", "#RRGGBB"; empty for none
  std::string why;      // kGuess: the doubt, for a sentence
  bool quoted = false;  // wrapped in quote marks or backticks
};

// `value` as the mod got it (blanks removed).
ColourForm ReadColourForm(const std::string& value);

}  // namespace check
