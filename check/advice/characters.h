// Characters a player cannot see or the game cannot hold: one the ANSI code page has no place
// for (an emoji), and invisible ones (a zero-width space, a soft hyphen, a no-break space
// inside a word), each named where it stands with its code point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoding.h"
#include "report.h"

namespace check {

// A file's lines as the characters an editor shows: UTF-16 and UTF-8 decoded, ANSI in the
// code page (a line of an ANSI file that is UTF-8 text decoded as UTF-8). Lines end at LF; a
// CR before it is gone.
std::vector<std::vector<std::uint32_t>> TextLines(const std::string& bytes, Encoding encoding);

// True for a character that shows nothing, which saving as ANSI drops: a zero-width space,
// joiner or non-joiner, a word joiner, a byte-order mark inside the text.
bool IsZeroWidth(std::uint32_t code_point);

// True when `line` holds a visible character the code page has no place for.
bool HoldsCharacterOutsideCodePage(const std::vector<std::uint32_t>& line);

// Names every such character of the file `file` (read, its bytes `bytes`): a warning per line
// for characters the code page lacks, which --fix leaves; one for invisible characters, which
// --fix removes where the file is a key=value file (`key_value`) and the result is certain: a
// soft hyphen goes, a no-break space becomes the blank the player sees, which the mod drops.
void NameCharacters(FileReport& file, const std::string& bytes, bool key_value);

}  // namespace check
