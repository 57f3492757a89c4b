#include "printable.h"

#include <cstdio>

namespace check {

std::string Printable(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    text += escape;
  }
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + Printable(text) + "\"";
}

}  // namespace check
