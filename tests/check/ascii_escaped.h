// UTF-8 in plain ASCII, for a test's failure message, which a log may not take as UTF-8.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "utf8.h"

namespace check_test {

// Each character outside ASCII becomes \u followed by four (or six) hex digits, a byte that is
// not UTF-8 \xNN. Printable ASCII, line feeds and the escapes already in the text stay.
inline std::string AsciiEscaped(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\n') {
      out += utf8[i++];
      continue;
    }
    char escape[16];
    std::uint32_t code_point = 0;
    const std::size_t length = byte >= 0x80 ? check::DecodeUtf8(utf8, i, &code_point) : 0;
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      ++i;
    } else {
      std::snprintf(escape, sizeof escape, code_point > 0xFFFF ? "\\U%06lX" : "\\u%04lX",
                    static_cast<unsigned long>(code_point));
      i += length;
    }
    out += escape;
  }
  return out;
}

}  // namespace check_test
