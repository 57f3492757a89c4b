// Small rules the four checks share to tell a player what to write instead.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "modframe/key_value_file.h"
#include "report.h"

namespace check {

// What players put in front of a line to make it a comment: the key=value files' own marker and
// those of other settings files. Only key=value files have comments at all.
inline constexpr const char* kCommentMarkers[] = {"#", modframe::kCommentStart, ";"};

// What players write between the entries of a list instead of the key=value files' ",".
inline constexpr char kOtherListSeparators[] = ";|/\\";

// True when a list entry as the mod read it is likely several entries, or one in quotes: it
// holds another separator or a quote mark, so no name of the game matches it.
bool LooksLikeSeveralEntries(const std::string& entry);

// The comment marker `text` starts with (after blanks), or null.
const char* CommentMarkerAt(const std::string& text);

// "\"#\", \"//\" or \";\"": the markers for a sentence.
std::string CommentMarkerList();

// `text` without the blanks (spaces and tabs) at its start and end.
std::string WithoutOuterBlanks(const std::string& text);

// "a", "a and b", "a, b and c": the items for a sentence.
std::string ListForSentence(const std::vector<std::string>& items);

// True when `text` is wrapped in a pair of quote marks: straight (" or '), backticks, or the
// curly ones of word processors, in UTF-8 or in the code page; blanks around them left aside.
bool InQuotes(const std::string& text);

// What stands inside the wrapping quote marks; `text` as it is when it has none.
std::string WithoutQuotes(const std::string& text);

// Every quote mark of those kinds taken out of `text`.
std::string WithoutAnyQuotes(std::string text);

// The fewest single-character insertions, deletions and replacements that turn `a` into `b`.
std::size_t EditDistance(const std::string& a, const std::string& b);

// A file whose first line is the one text its mod shows (the clock's format, the power
// label), in the words of its check.
struct OneTextFile {
  const char* shows;         // "the clock shows", "every label reads": the text it makes
  const char* shows_quotes;  // "the clock shows", "every label shows": quotes in it
  const char* line_is;       // "the format": what the first line is
  const char* write_it;      // "put the format on the first line"
  const char* empty_is;      // "the clock shows", "every label is": an empty text
};

// Warns that the first line is empty (the mod shows an empty text), with its fix: `example`, a
// right first line, or the line dropped when more follow.
void WarnEmptyFirstLine(const OneTextFile& words, const std::string& example,
                        std::size_t line_count, FileReport& report);

// Warns when the first line `line` looks like a comment (these files have none) or stands in
// quotes (they show); `sample` is what the mod shows for it, `example` a right first line, and
// `line_count` how many lines the file has. True when it warned.
bool WarnFirstLineShownAsWritten(const std::string& line, const std::string& sample,
                                 const OneTextFile& words, const std::string& example,
                                 std::size_t line_count, FileReport& report);

// Gives a finding about a first line that is no setting (empty, a comment) its fix: the line
// goes when a line follows it; else --fix leaves it, naming `example` as one choice.
void FixFirstLine(Finding& finding, std::size_t line_count, const std::string& example);

// Gives a finding of a key=value file the line `fixed` as --fix writes it, keeping the comment
// that ended the line `raw` as written.
void SetFix(Finding& finding, const std::string& fixed, const std::string& raw);

// Gives a finding the line --fix writes in its place.
void FixLine(Finding& finding, const std::string& line);

// A warning for text saved as UTF-8 (bytes 0x80 and above that form UTF-8): `result` says what
// the mod does with the bytes in the code page ("the game draws \"...\""), `what` names the
// text ("the label").
void WarnWhenUtf8(std::size_t line, const std::string& bytes, const std::string& result,
                  const char* what, FileReport& report);

}  // namespace check
