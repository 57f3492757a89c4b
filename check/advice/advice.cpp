/*
 * Turns what the checks find into words and line fixes for a player: it recognises comment
 * markers, list separators and quote marks, strips quotes, joins items into sentences and fills in
 * a Finding. The string helpers keep no state between calls. The Warn functions add a finding to
 * the report they are given, and where a fix is known they set it on the reference Warn returns.
 * Quote handling goes through one choice of table, made by whether the text is UTF-8, so testing
 * for quotes and removing them agree on what a mark is.
 */
#include "advice.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "modframe/text.h"
#include "printable.h"

namespace check {

bool LooksLikeSeveralEntries(const std::string& entry) {
  // A comma is not looked for: it is the separator the key=value files themselves use. A quote
  // mark anywhere in the entry counts, not just a wrapping pair.
  return entry.find_first_of(kOtherListSeparators) != std::string::npos ||
         entry.find_first_of("\"'") != std::string::npos;
}

const char* CommentMarkerAt(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && modframe::IsCWhitespace(static_cast<unsigned char>(text[first]))) {
    ++first;
  }
  for (const char* marker : kCommentMarkers) {
    // For an empty or all-blank text `first` equals the size, which compare accepts; the empty
    // rest matches no marker and the result is null.
    if (text.compare(first, std::strlen(marker), marker) == 0) return marker;
  }
  return nullptr;
}

std::string CommentMarkerList() {
  std::string list;
  const std::size_t count = std::size(kCommentMarkers);
  for (std::size_t i = 0; i < count; ++i) {
    list += i == 0 ? "" : i + 1 == count ? " or " : ", ";
    list += "\"" + std::string(kCommentMarkers[i]) + "\"";
  }
  return list;
}

std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // A non-blank character exists here, so the search from the end finds one too: for " ab " first
  // is 1, the last is 2, and the length is 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string ListForSentence(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The parentheses are needed because ?: binds more loosely than +. With two items the second
    // is also the last, so it gets " and " and no comma.
    list += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return list;
}

namespace {

struct QuotePair {
  const char* open;
  const char* close;
};

// The quote marks players wrap a value in: straight ones, the backtick of a chat's code, and
// the curly ones a word processor or a forum makes, in UTF-8 and in the code page.
constexpr QuotePair kUtf8Quotes[] = {
    {"\"", "\""},
    {"'", "'"},
    {"`", "`"},
    {"\xE2\x80\x9C", "\xE2\x80\x9D"},  // U+201C U+201D
    {"\xE2\x80\x9E", "\xE2\x80\x9C"},  // U+201E U+201C, as German writes them
    {"\xE2\x80\x9D", "\xE2\x80\x9D"},
    {"\xE2\x80\x98", "\xE2\x80\x99"},  // U+2018 U+2019
    {"\xC2\xAB", "\xC2\xBB"},          // U+00AB U+00BB
};
constexpr QuotePair kCodePageQuotes[] = {
    {"\"", "\""},     {"'", "'"},       {"`", "`"},       {"\x93", "\x94"},
    {"\x84", "\x93"}, {"\x94", "\x94"}, {"\x91", "\x92"}, {"\xAB", "\xBB"},
};

// The pairs that can stand in `text`: a code-page byte such as 0x93 is also part of UTF-8
// letters, so UTF-8 text is searched for the UTF-8 marks only.
template <typename Visit>
void ForEachQuotePair(const std::string& text, Visit visit) {
  // The table is chosen once, before the first visit, so a visitor may change the text while it
  // runs. The straight marks and the backtick stand in both tables, so plain ASCII text gives the
  // same result either way.
  if (IsUtf8Text(text)) {
    for (const QuotePair& pair : kUtf8Quotes) visit(pair);
  } else {
    for (const QuotePair& pair : kCodePageQuotes) visit(pair);
  }
}

// The wrapping pair of `bare`, or null.
const QuotePair* WrappingPair(const std::string& bare) {
  const QuotePair* found = nullptr;
  ForEachQuotePair(bare, [&](const QuotePair& pair) {
    const std::size_t open = std::strlen(pair.open), close = std::strlen(pair.close);
    // The size test keeps a lone mark from serving as both ends: a single " has size 1, less than
    // 1 + 1. Two marks with nothing between them do count as a pair. The first match in table
    // order wins.
    if (found == nullptr && bare.size() >= open + close && bare.compare(0, open, pair.open) == 0 &&
        bare.compare(bare.size() - close, close, pair.close) == 0) {
      found = &pair;
    }
  });
  return found;
}

}  // namespace

bool InQuotes(const std::string& text) {
  return WrappingPair(WithoutOuterBlanks(text)) != nullptr;
}

std::string WithoutQuotes(const std::string& text) {
  const std::string bare = WithoutOuterBlanks(text);
  const QuotePair* pair = WrappingPair(bare);
  // Without a pair the caller gets its text back with the outer blanks still on it; with one, the
  // blanks outside the marks go and those inside stay.
  if (pair == nullptr) return text;
  const std::size_t open = std::strlen(pair->open);
  // One layer comes off per call. The lengths are in bytes, so a three-byte UTF-8 mark is cut
  // whole.
  return bare.substr(open, bare.size() - open - std::strlen(pair->close));
}

std::string WithoutAnyQuotes(std::string text) {
  ForEachQuotePair(text, [&text](const QuotePair& pair) {
    for (const char* mark : {pair.open, pair.close}) {
      // The search resumes at the place of the erased mark, where the following text has moved up,
      // so marks in a row are all found.
      for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
        text.erase(at, std::strlen(mark));
      }
    }
  });
  return text;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
  // One row of the table at a time: row[j] is the distance between a's first i characters and
  // b's first j.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` keeps the value up and to the left, which the single row overwrites. For "ab" and
    // "b" the row starts as 0 1, becomes 1 1 after 'a' and 2 1 after 'b', so the distance is 1.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The three choices are deleting a character of a, inserting one of b, and replacing or
      // keeping; keeping costs nothing when the bytes are equal. Characters are compared as bytes,
      // so a multi-byte letter can count more than once.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

void SetFix(Finding& finding, const std::string& fixed, const std::string& raw) {
  const std::size_t comment = raw.find(modframe::kCommentStart);
  std::size_t start = comment;
  // Steps back over the blanks before the comment so that its spacing is kept: from "key=1  //
  // note" the part carried over is "  // note". Without a comment the loop does not run.
  while (start != std::string::npos && start > 0 &&
         modframe::IsCWhitespace(static_cast<unsigned char>(raw[start - 1]))) {
    --start;
  }
  finding.fix = FixAction::kReplaceLine;
  // A line that starts with the comment marker contributes nothing, so its old text is not
  // appended to the fix.
  finding.fixed = fixed + (comment == std::string::npos || comment == 0 ? "" : raw.substr(start));
}

void FixLine(Finding& finding, const std::string& line) {
  finding.fix = FixAction::kReplaceLine;
  finding.fixed = line;
}

void FixFirstLine(Finding& finding, std::size_t line_count, const std::string& example) {
  // Dropping the line makes the next one the first, which needs a next one to exist.
  if (line_count > 1) {
    finding.fix = FixAction::kDropLine;
  } else {
    // The example is no text of the player's: it is never written in place of theirs.
    LeaveLine(finding, "the file holds no other line: what to write, such as " + GameText(example) +
                           ", is yours to choose");
  }
}

void WarnEmptyFirstLine(const OneTextFile& words, const std::string& example,
                        std::size_t line_count, FileReport& report) {
  FixFirstLine(
      report.Warn(FindingKind::kEmptyFirstLine, 1,
                  std::string(words.empty_is) + " an empty text: the first line is empty; " +
                      words.write_it + ", such as " + example),
      line_count, example);
}

bool WarnFirstLineShownAsWritten(const std::string& line, const std::string& sample,
                                 const OneTextFile& words, const std::string& example,
                                 std::size_t line_count, FileReport& report) {
  const std::string shows = words.shows;
  // Tested before the quotes, so a line that is both commented and quoted gets one warning, and
  // its fix is to drop or leave the line.
  if (const char* marker = CommentMarkerAt(line)) {
    FixFirstLine(report.Warn(FindingKind::kShownAsWritten, 1,
                             shows + " " + Quoted(sample) + ": the first line is " + words.line_is +
                                 ", and a \"" + marker + "\" does not make it a comment; " +
                                 words.write_it + ", such as " + GameText(example)),
                 line_count, example);
    return true;
  }
  // Unlike a comment line, a quoted one holds the player's own text, so it can be fixed from
  // itself: the message quotes the sample without its marks, the fix writes the line without them.
  if (InQuotes(line)) {
    FixLine(report.Warn(FindingKind::kQuotes, 1,
                        std::string(words.shows_quotes) + " the quotes around " +
                            Quoted(WithoutQuotes(sample)) +
                            "; remove them: " + GameText(WithoutQuotes(line))),
            WithoutQuotes(line));
    return true;
  }
  return false;
}

void WarnWhenUtf8(std::size_t line, const std::string& bytes, const std::string& result,
                  const char* what, FileReport& report) {
  // A byte-order mark has a finding of its own.
  const std::string text =
      line == 1 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
  // The mark is cut off first so that it does not by itself make the first line count as UTF-8.
  if (!IsUtf8Text(text)) return;
  report.Warn(FindingKind::kUtf8Text, line,
              result + ": " + what + " is saved as UTF-8 (\"" + EditorText(text) +
                  "\"), but the game uses the system's ANSI code page for text (shown "
                  "here for " +
                  kShownCodePage + "); save the file as ANSI");
}

}  // namespace check
