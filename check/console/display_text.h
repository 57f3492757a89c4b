// Text for the player's eyes. The mods see paths and settings in the narrow encoding of the
// system (on Windows the ANSI code page); the player wrote them in their own letters.
#pragma once

#include <string>

namespace check {

// The narrow text a mod receives, as UTF-8 (on Windows decoded from the ANSI code page; on
// other systems narrow text is taken to be UTF-8 already).
std::string DisplayText(const std::string& narrow);

// A folder name the player gave (UTF-8) in the narrow form the mods take.
struct NarrowName {
  std::string text;
  bool exact = true;  // false: the code page cannot hold every letter of the name
};
NarrowName NarrowFromUtf8(const std::string& utf8);

// The code page narrow text is in, for messages ("1252"); empty where there is none.
std::string CodePageName();

// UTF-8 in plain ASCII, for a pipe or a file that may not take UTF-8: each character outside
// ASCII becomes \u followed by four (or six) hex digits, a byte that is not UTF-8 \xNN.
// Printable ASCII, line feeds and the escapes already in the text stay as they are.
std::string AsciiEscaped(const std::string& utf8);

}  // namespace check
