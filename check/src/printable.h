// Bytes of a settings file shown as text: as the game draws them, or in plain ASCII.
#pragma once

#include <string>

namespace check {

// Printable ASCII stays; every other byte (control bytes, a byte-order mark, accented
// letters) is written as \xNN, and a backslash as itself.
std::string Printable(const std::string& bytes);

// The code page the report shows a file's bytes 0x80 and above in: the game draws narrow
// text in the system's ANSI code page, and this is the Western European one.
inline constexpr char kShownCodePage[] = "Windows-1252";

// The bytes as the game draws them, in UTF-8: printable ASCII stays, bytes 0x80 and above are
// the kShownCodePage characters, and control bytes (and the code page's five unused bytes)
// are written as \xNN so that every output shows them on one line.
std::string GameText(const std::string& bytes);

// `text` between double quotes, as GameText.
std::string Quoted(const std::string& text);

// The bytes read as UTF-8, as an editor that saved them so shows them: valid sequences stay,
// other bytes 0x80 and above and control bytes are written as \xNN.
std::string EditorText(const std::string& bytes);

// True when `bytes` hold a byte 0x80 or above and every such byte belongs to a valid UTF-8
// sequence: text an editor saved as UTF-8 (a byte-order mark counts as one).
bool IsUtf8Text(const std::string& bytes);

// `text` with every valid UTF-8 sequence kept and every other byte 0x80 and above as GameText
// shows it: the report's own text stays as it is, and raw bytes (a folder name) become valid
// UTF-8 too.
std::string ValidUtf8(const std::string& text);

}  // namespace check
