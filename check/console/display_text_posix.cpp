// Narrow text on Linux is UTF-8: what the player typed is what the mods receive.
#include "display_text.h"

namespace check {

std::string DisplayText(const std::string& narrow) {
  return narrow;
}

NarrowName NarrowFromUtf8(const std::string& utf8) {
  return NarrowName{utf8, true};
}

std::string CodePageName() {
  return std::string();
}

}  // namespace check
