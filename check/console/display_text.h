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

}  // namespace check
