// Characters a player cannot see or the game cannot hold: one the ANSI code page has no place
// for (an emoji), and invisible ones (a zero-width space, a soft hyphen, a no-break space
// inside a word), each named where it stands with its code point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "encoding.h"
#include "report.h"

namespace check {

// A file's lines as the characters an editor shows, one at a time, from its bytes fed in pieces
// of any size: UTF-16 and UTF-8 decoded, ANSI in the code page (a line of an ANSI file that is
// UTF-8 text decoded as UTF-8). Lines end at LF; a CR before it is gone. `raw` is the line's
// bytes, empty for UTF-16. Only one line is held at a time.
class TextLineReader {
 public:
  using Each = std::function<void(const std::vector<std::uint32_t>& chars, const std::string& raw)>;
  TextLineReader(Encoding encoding, Each each);
  void Feed(const char* data, std::size_t size);
  void Finish();

 private:
  void Put(std::uint32_t code_point);
  void EndRawLine();

  Encoding encoding_;
  Each each_;
  std::size_t skip_;                  // bytes of a byte-order mark still to skip
  std::string raw_;                   // the line's bytes so far; UTF-16: a unit's first byte
  std::uint32_t high_surrogate_ = 0;  // UTF-16: the first half of a pair
  std::vector<std::uint32_t> chars_;  // UTF-16: the line's characters so far
};

// Every line of the file at `path`, saved as `encoding`, read in pieces.
void ForEachTextLine(const std::string& path, Encoding encoding, const TextLineReader::Each& each);

// The lines of `bytes`, for text already in memory.
std::vector<std::vector<std::uint32_t>> TextLines(const std::string& bytes, Encoding encoding);

// True for a character that shows nothing, which saving as ANSI drops: a zero-width space,
// joiner or non-joiner, a word joiner, a byte-order mark inside the text.
bool IsZeroWidth(std::uint32_t code_point);

// True when `line` holds a visible character the code page has no place for.
bool HoldsCharacterOutsideCodePage(const std::vector<std::uint32_t>& line);

// Names every such character of the file `file` (read, saved as `encoding`): a warning per line
// for characters the code page lacks, which --fix leaves; one for invisible characters, which
// --fix removes where the file is a key=value file (`key_value`) and the result is certain: a
// soft hyphen goes, a no-break space becomes the blank the player sees, which the mod drops.
void NameCharacters(FileReport& file, Encoding encoding, bool key_value);

}  // namespace check
