// Bytes of a settings file shown as text: as the game draws them, or in plain ASCII.
#pragma once

#include <cstdint>
#include <string>

namespace check {

// Printable ASCII stays; every other byte (control bytes, a byte-order mark, accented
// letters) is written as \xNN, and a backslash as itself.
std::string Printable(const std::string& bytes);

// The code page the report shows a file's bytes 0x80 and above in: the game draws narrow
// text in the system's ANSI code page, and this is the Western European one.
inline constexpr char kShownCodePage[] = "Windows-1252";

// The bytes as the game draws them, in UTF-8: bytes 0x80 and above are the kShownCodePage
// characters (its five unused bytes the control characters Windows reads them as), and
// control bytes stay control characters. Each output shows those in its own way
// (ControlsEscaped for the console, \u00NN in JSON).
std::string GameText(const std::string& bytes);

// The kShownCodePage byte for a character, or false when the code page has none for it.
bool CodePageByte(std::uint32_t code_point, char* byte);

// `text` between double quotes, as GameText.
std::string Quoted(const std::string& text);

// The bytes read as UTF-8, as an editor that saved them so shows them: valid sequences stay,
// a byte that belongs to none is U+FFFD, the editor's mark for it.
std::string EditorText(const std::string& bytes);

// True when `bytes` hold a byte 0x80 or above and every such byte belongs to a valid UTF-8
// sequence: text an editor saved as UTF-8 (a byte-order mark counts as one).
bool IsUtf8Text(const std::string& bytes);

// `text` with every valid UTF-8 sequence kept and every other byte 0x80 and above as GameText
// shows it: the report's own text stays as it is, and raw bytes (a folder name) become valid
// UTF-8 too.
std::string ValidUtf8(const std::string& text);

// UTF-8 text for one console line: control characters (U+0000 to U+001F, U+007F, U+0080 to
// U+009F) as \xNN with their number, so a carriage return or a NUL in a value is seen, not
// obeyed. Everything else stays.
std::string ControlsEscaped(const std::string& text);

}  // namespace check
