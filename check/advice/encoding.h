// A settings file saved in another encoding than the ANSI code page the game reads it in:
// Notepad's "Unicode" (UTF-16) and UTF-8, with or without a byte-order mark.
#pragma once

#include <string>

#include "report.h"

namespace check {

enum class Encoding {
  kAnsi,  // one byte a character, as the game reads it
  kUtf8,
  kUtf8WithMark,
  kUtf16Le,
  kUtf16LeWithMark,
  kUtf16Be,
  kUtf16BeWithMark,
};

// How `bytes` were saved: a byte-order mark names the encoding; without one, UTF-16 shows as
// NUL bytes in every other place of ASCII text, and UTF-8 as bytes 0x80 and above that all
// form UTF-8 sequences.
Encoding DetectEncoding(const std::string& bytes);

// DetectEncoding for the file at `path`, read in pieces.
Encoding DetectFileEncoding(const std::string& path);

bool IsUtf16(Encoding encoding);

// The bytes as text of the code page, the byte-order mark and zero-width characters gone, one
// LF after each line: what the file holds when saved as ANSI. A line with a character the code
// page has no place for stays in UTF-8, as the editor shows it, never with "?" in its place.
std::string AnsiText(const std::string& bytes, Encoding encoding);

// Names a file saved as UTF-16 or UTF-8 in one warning that says to save it as ANSI, in place of
// every finding about its bytes, then every character of it the code page lacks or the player
// cannot see (characters.h; `key_value` for a key=value file). Reads the file the mod opened.
void NameTheEncoding(FileReport& file, bool key_value);

}  // namespace check
