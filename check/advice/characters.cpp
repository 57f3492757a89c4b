/*
 * Decodes a file line by line into code points and warns of characters that are invisible or that
 * the code page lacks. NameCharacters has ForEachTextLine feed the file in pieces to a
 * TextLineReader, which calls back once per finished line; the callback counts lines and passes
 * each to NameCharactersOfLine. Feed may be called many times and keeps half-read lines, units and
 * surrogate pairs in the reader between calls. Finish must follow the last Feed, or a last line
 * without an LF is lost.
 */
#include "characters.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>

#include "advice.h"
#include "printable.h"
#include "utf8.h"

namespace check {

namespace {

// These two values serve as code points in the table below and as single bytes in
// WithoutInvisibles.
constexpr std::uint32_t kNoBreakSpace = 0xA0;
constexpr std::uint32_t kSoftHyphen = 0xAD;

struct Invisible {
  std::uint32_t code_point;
  const char* name;
};

// An entry added here is reported by NameCharactersOfLine and also counts as zero-width in
// IsZeroWidth, which excludes just the soft hyphen and the no-break space.
constexpr Invisible kInvisibles[] = {
    {0x200B, "a zero-width space"},
    {0x200C, "a zero-width non-joiner"},
    {0x200D, "a zero-width joiner"},
    {0x2060, "a word joiner"},
    {0xFEFF, "a zero-width no-break space (a byte-order mark inside the text)"},
    {kSoftHyphen, "a soft hyphen"},
    {kNoBreakSpace, "a no-break space"},
};

const char* InvisibleName(std::uint32_t code_point) {
  for (const Invisible& invisible : kInvisibles) {
    if (invisible.code_point == code_point) return invisible.name;
  }
  return nullptr;
}

std::string CodePointName(std::uint32_t code_point) {
  char text[16];
  // Pads to at least four hex digits: 0xAD becomes "U+00AD", 0x1F600 becomes "U+1F600". The
  // longest result, eight digits, fits the buffer.
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

std::string Utf8Of(const std::vector<std::uint32_t>& chars, std::size_t begin, std::size_t end) {
  std::string text;
  // An `end` past the line is cut to its size, so callers need not check it.
  for (std::size_t i = begin; i < end && i < chars.size(); ++i) AppendUtf8(chars[i], text);
  return text;
}

bool IsWordEnd(std::uint32_t c) {
  return c == ' ' || c == '\t' || c == '=' || c == ',' || c == ':';
}

// "between \"Red\" and \"Valley\"": where character `at` of `line` stands, by the words around
// it (a dozen characters where no word ends nearer).
std::string Where(const std::vector<std::uint32_t>& line, std::size_t at) {
  constexpr std::size_t kShown = 12;
  // For "Red", a zero-width space and "Valley", `at` is 3: begin walks back to 0 and end forward
  // to 10, the line's end, which gives both words whole.
  std::size_t begin = at;
  while (begin > 0 && at - begin < kShown && !IsWordEnd(line[begin - 1])) --begin;
  std::size_t end = at + 1;
  while (end < line.size() && end - at <= kShown && !IsWordEnd(line[end])) ++end;
  // A word end right beside the character would leave nothing to show, so up to 12 characters are
  // taken on that side, whatever they are.
  if (begin == at) begin = at > kShown ? at - kShown : 0;
  if (end == at + 1) end = std::min(line.size(), at + 1 + kShown);
  const std::string before = Utf8Of(line, begin, at);
  const std::string after = Utf8Of(line, at + 1, end);
  if (before.empty()) return "at the start, before \"" + after + "\"";
  if (after.empty()) return "at the end, after \"" + before + "\"";
  return "between \"" + before + "\" and \"" + after + "\"";
}

// The code page's character for each byte, worked out once.
std::uint32_t CodePageCharacter(unsigned char byte) {
  // Built on the first call and reused after it, since a conversion for every byte of a file would
  // be costly.
  static const std::vector<std::uint32_t> table = [] {
    std::vector<std::uint32_t> characters(256);
    for (std::size_t b = 0; b < characters.size(); ++b) {
      const std::string text = GameText(std::string(1, static_cast<char>(b)));
      // The byte's own value goes in first, so it stands if DecodeUtf8 stores nothing.
      characters[b] = static_cast<std::uint32_t>(b);
      DecodeUtf8(text, 0, &characters[b]);
    }
    return characters;
  }();
  return table[byte];
}

void Decode(const std::string& line, std::vector<std::uint32_t>& chars) {
  chars.clear();
  // Decided for the whole line: one line of an ANSI file may be read as UTF-8 and the next in the
  // code page.
  const bool utf8 = IsUtf8Text(line);
  for (std::size_t i = 0; i < line.size();) {
    std::uint32_t code_point = 0;
    const std::size_t length = utf8 ? DecodeUtf8(line, i, &code_point) : 0;
    // A length of 0 means code-page text or a byte that did not decode; it is taken as one
    // character, so the loop moves on by at least one byte each time.
    if (length == 0) {
      chars.push_back(CodePageCharacter(static_cast<unsigned char>(line[i++])));
      continue;
    }
    chars.push_back(code_point);
    i += length;
  }
}

bool IsBlankOrEnd(const std::vector<std::uint32_t>& line, std::size_t at) {
  // A place past the end counts as blank, so a no-break space that ends the line is not inside a
  // word.
  return at >= line.size() || line[at] == ' ' || line[at] == '\t';
}

// The key=value line `raw` (ANSI bytes) as it reads with its soft hyphens gone and its
// no-break spaces made blanks.
std::string WithoutInvisibles(const std::string& raw) {
  std::string fixed;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    // Works on single bytes, so it needs code-page text: in UTF-8 the bytes 0xAD and 0xA0 also
    // occur within letters, such as C3 A0.
    if (byte == kSoftHyphen) continue;
    fixed += byte == kNoBreakSpace ? ' ' : c;
  }
  return fixed;
}

}  // namespace

TextLineReader::TextLineReader(Encoding encoding, Each each)
    : encoding_(encoding), each_(std::move(each)) {
  // The size of the byte-order mark, which is 3 bytes in UTF-8 and 2 in UTF-16. Feed counts it
  // down, so a mark split over two pieces is still skipped whole.
  skip_ = encoding == Encoding::kUtf8WithMark                                                ? 3
          : encoding == Encoding::kUtf16LeWithMark || encoding == Encoding::kUtf16BeWithMark ? 2
                                                                                             : 0;
}

void TextLineReader::Put(std::uint32_t code_point) {
  if (code_point != '\n') {
    chars_.push_back(code_point);
    return;
  }
  // The CR is dropped when the LF arrives; a CR elsewhere in the line stays a character.
  if (!chars_.empty() && chars_.back() == '\r') chars_.pop_back();
  each_(chars_, std::string());
  chars_.clear();
}

void TextLineReader::EndRawLine() {
  if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
  // Decoding waits for the whole line, so a multi-byte character split between two pieces is whole
  // again here.
  Decode(raw_, chars_);
  each_(chars_, raw_);
  raw_.clear();
}

void TextLineReader::Feed(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; skip_ > 0 && i < size; ++i) --skip_;
  if (!IsUtf16(encoding_)) {
    for (; i < size; ++i) {
      // An LF byte can be sought before decoding, because it does not occur inside a multi-byte
      // UTF-8 character.
      if (data[i] == '\n') {
        EndRawLine();
      } else {
        raw_ += data[i];
      }
    }
    return;
  }
  const bool big = encoding_ == Encoding::kUtf16Be || encoding_ == Encoding::kUtf16BeWithMark;
  for (; i < size; ++i) {
    raw_ += data[i];
    // In UTF-16 raw_ holds at most one byte between units, so a piece of odd size leaves its last
    // byte here for the next Feed.
    if (raw_.size() < 2) continue;
    const auto a = static_cast<unsigned char>(raw_[0]);
    const auto b = static_cast<unsigned char>(raw_[1]);
    raw_.clear();
    // Little-endian bytes 3D D8 give 0xD83D; the same unit in big-endian is stored as D8 3D.
    const std::uint32_t unit = big ? (a << 8 | b) : (b << 8 | a);
    if (high_surrogate_ != 0) {
      const std::uint32_t high = high_surrogate_;
      high_surrogate_ = 0;
      if (unit >= 0xDC00 && unit < 0xE000) {
        // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        Put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
        continue;
      }
      // The waiting half found no partner: it goes out as a character of its own, and the present
      // unit is then handled as usual.
      Put(high);
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
      high_surrogate_ = unit;
      continue;
    }
    Put(unit);
  }
}

void TextLineReader::Finish() {
  if (IsUtf16(encoding_)) {
    // A half pair still waiting belongs to the last line, so it must go in before that line is
    // handed over. An odd last byte in raw_ is dropped.
    if (high_surrogate_ != 0) Put(high_surrogate_);
    high_surrogate_ = 0;
    raw_.clear();
    if (!chars_.empty()) each_(chars_, std::string());
    chars_.clear();
    return;
  }
  // Text that ends in LF has nothing left here, so no extra empty line is reported, and an empty
  // file reports no line at all.
  if (!raw_.empty()) EndRawLine();
}

void ForEachTextLine(const std::string& path, Encoding encoding, const TextLineReader::Each& each) {
  // Binary mode keeps the bytes as stored; newline translation would upset the pairing of UTF-16
  // bytes.
  std::ifstream in(path, std::ios::binary);
  TextLineReader reader(encoding, each);
  std::vector<char> piece(64 * 1024);
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    // The last read usually comes up short and fails the stream, yet its bytes count: gcount gives
    // their number, and the loop tests the stream after they are fed. If the file does not open,
    // no line is reported.
    reader.Feed(piece.data(), static_cast<std::size_t>(in.gcount()));
  }
  reader.Finish();
}

std::vector<std::vector<std::uint32_t>> TextLines(const std::string& bytes, Encoding encoding) {
  std::vector<std::vector<std::uint32_t>> lines;
  // The characters are copied, because the reader reuses its vector for the next line.
  TextLineReader reader(encoding, [&lines](const std::vector<std::uint32_t>& chars,
                                           const std::string&) { lines.push_back(chars); });
  reader.Feed(bytes.data(), bytes.size());
  reader.Finish();
  return lines;
}

bool IsZeroWidth(std::uint32_t code_point) {
  return code_point != kSoftHyphen && code_point != kNoBreakSpace &&
         InvisibleName(code_point) != nullptr;
}

bool HoldsCharacterOutsideCodePage(const std::vector<std::uint32_t>& line) {
  for (std::uint32_t c : line) {
    char byte = 0;
    // Zero-width characters are passed over first, so a line is not held to be outside the code
    // page for a character that shows nothing.
    if (!IsZeroWidth(c) && !CodePageByte(c, &byte)) return true;
  }
  return false;
}

namespace {

// The findings about line `n` (from 0) of the file: `line` its characters, `raw` its bytes.
void NameCharactersOfLine(FileReport& file, std::size_t n, const std::vector<std::uint32_t>& line,
                          const std::string& raw, Encoding encoding, bool key_value) {
  std::string outside, invisible;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint32_t c = line[i];
    char byte = 0;
    // Asked before CodePageByte, so an invisible character the code page lacks is named once, as
    // invisible, and not also as outside.
    if (const char* name = InvisibleName(c)) {
      // A no-break space between words, or in a one-text file, shows as the space it is.
      const bool inside_word = i > 0 && !IsBlankOrEnd(line, i - 1) && !IsBlankOrEnd(line, i + 1);
      // Skipped in a one-text file, and in a key=value file when a blank or an end of the line is
      // beside it.
      if (c == kNoBreakSpace && (!key_value || !inside_word)) continue;
      invisible += std::string(invisible.empty() ? "" : "; ") + name + " (" + CodePointName(c) +
                   ") " + Where(line, i);
    } else if (!CodePageByte(c, &byte)) {
      outside += std::string(outside.empty() ? "" : ", ") + CodePointName(c) + " \"" +
                 Utf8Of(line, i, i + 1) + "\" " + Where(line, i);
    }
  }
  // All outside characters of a line share one warning and all invisible ones another, so a line
  // gets at most two.
  if (!outside.empty()) {
    LeaveLine(
        file.Warn(FindingKind::kCodePage, n + 1,
                  "the line holds " + outside + ", which the ANSI code page (" + kShownCodePage +
                      ") has no place for: the game cannot draw it, and saved as ANSI it "
                      "would become \"?\"; write it with letters of the code page, or "
                      "leave it out"),
        "the ANSI code page has no place for " + outside +
            ": what to write in its place is yours to choose");
  }
  if (invisible.empty()) return;
  Finding& finding = file.Warn(FindingKind::kInvisible, n + 1,
                               "the line holds " + invisible +
                                   ", which the editor does not show but the mod reads as a "
                                   "character of the text; remove it");
  // A file saved in another encoding loses its zero-width characters when saved as ANSI.
  if (encoding != Encoding::kAnsi) return;
  // The fix rewrites the whole line, so no-break spaces that were not named become blanks too.
  // UTF-8 lines are kept out because the byte-wise removal would break their letters.
  if (key_value && !IsUtf8Text(raw)) {
    FixLine(finding, WithoutInvisibles(raw));
  } else if (key_value) {
    LeaveLine(finding, "the line is UTF-8 text: save the file as ANSI first");
  } else {
    LeaveLine(finding,
              "how the game draws it depends on its font: whether to remove it is "
              "yours to say");
  }
}

}  // namespace

void NameCharacters(FileReport& file, Encoding encoding, bool key_value) {
  // Counts every line handed over, empty ones too, so that n + 1 is the line number an editor
  // shows.
  std::size_t n = 0;
  ForEachTextLine(file.path, encoding,
                  [&](const std::vector<std::uint32_t>& line, const std::string& raw) {
                    NameCharactersOfLine(file, n++, line, raw, encoding, key_value);
                  });
}

}  // namespace check
