#include "characters.h"

#include <algorithm>
#include <cstdio>

#include "advice.h"
#include "printable.h"
#include "utf8.h"

namespace check {

namespace {

constexpr std::uint32_t kNoBreakSpace = 0xA0;
constexpr std::uint32_t kSoftHyphen = 0xAD;

struct Invisible {
  std::uint32_t code_point;
  const char* name;
};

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
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
  return text;
}

std::string Utf8Of(const std::vector<std::uint32_t>& chars, std::size_t begin, std::size_t end) {
  std::string text;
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
  std::size_t begin = at;
  while (begin > 0 && at - begin < kShown && !IsWordEnd(line[begin - 1])) --begin;
  std::size_t end = at + 1;
  while (end < line.size() && end - at <= kShown && !IsWordEnd(line[end])) ++end;
  if (begin == at) begin = at > kShown ? at - kShown : 0;
  if (end == at + 1) end = std::min(line.size(), at + 1 + kShown);
  const std::string before = Utf8Of(line, begin, at);
  const std::string after = Utf8Of(line, at + 1, end);
  if (before.empty()) return "at the start, before \"" + after + "\"";
  if (after.empty()) return "at the end, after \"" + before + "\"";
  return "between \"" + before + "\" and \"" + after + "\"";
}

std::uint32_t CodePageCharacter(unsigned char byte) {
  const std::string text = GameText(std::string(1, static_cast<char>(byte)));
  std::uint32_t code_point = byte;
  DecodeUtf8(text, 0, &code_point);
  return code_point;
}

std::vector<std::uint32_t> Decoded(const std::string& line) {
  std::vector<std::uint32_t> chars;
  const bool utf8 = IsUtf8Text(line);
  for (std::size_t i = 0; i < line.size();) {
    std::uint32_t code_point = 0;
    const std::size_t length = utf8 ? DecodeUtf8(line, i, &code_point) : 0;
    if (length == 0) {
      chars.push_back(CodePageCharacter(static_cast<unsigned char>(line[i++])));
      continue;
    }
    chars.push_back(code_point);
    i += length;
  }
  return chars;
}

bool IsBlankOrEnd(const std::vector<std::uint32_t>& line, std::size_t at) {
  return at >= line.size() || line[at] == ' ' || line[at] == '\t';
}

// The key=value line `raw` (ANSI bytes) as it reads with its soft hyphens gone and its
// no-break spaces made blanks.
std::string WithoutInvisibles(const std::string& raw) {
  std::string fixed;
  for (char c : raw) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == kSoftHyphen) continue;
    fixed += byte == kNoBreakSpace ? ' ' : c;
  }
  return fixed;
}

}  // namespace

std::vector<std::vector<std::uint32_t>> TextLines(const std::string& bytes, Encoding encoding) {
  std::vector<std::vector<std::uint32_t>> lines(1);
  const auto put = [&lines](std::uint32_t code_point) {
    if (code_point == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back().push_back(code_point);
    }
  };
  if (IsUtf16(encoding)) {
    const bool big = encoding == Encoding::kUtf16Be || encoding == Encoding::kUtf16BeWithMark;
    const bool mark =
        encoding == Encoding::kUtf16LeWithMark || encoding == Encoding::kUtf16BeWithMark;
    for (std::size_t i = mark ? 2 : 0; i + 1 < bytes.size(); i += 2) {
      const auto unit = [&](std::size_t at) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[at]);
        const auto b = static_cast<unsigned char>(bytes[at + 1]);
        return big ? (a << 8 | b) : (b << 8 | a);
      };
      const std::uint32_t first = unit(i);
      if (first >= 0xD800 && first < 0xDC00 && i + 3 < bytes.size()) {
        const std::uint32_t second = unit(i + 2);
        if (second >= 0xDC00 && second < 0xE000) {
          put(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
          i += 2;
          continue;
        }
      }
      put(first);
    }
  } else {
    const std::size_t start = encoding == Encoding::kUtf8WithMark ? 3 : 0;
    std::size_t begin = start;
    while (begin <= bytes.size()) {
      std::size_t end = bytes.find('\n', begin);
      const bool last = end == std::string::npos;
      if (last) end = bytes.size();
      for (std::uint32_t c : Decoded(bytes.substr(begin, end - begin))) put(c);
      if (last) break;
      put('\n');
      begin = end + 1;
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

bool IsZeroWidth(std::uint32_t code_point) {
  return code_point != kSoftHyphen && code_point != kNoBreakSpace &&
         InvisibleName(code_point) != nullptr;
}

bool HoldsCharacterOutsideCodePage(const std::vector<std::uint32_t>& line) {
  for (std::uint32_t c : line) {
    char byte = 0;
    if (!IsZeroWidth(c) && !CodePageByte(c, &byte)) return true;
  }
  return false;
}

// The bytes of line `n` (from 0) of `bytes`, without its line end.
std::string RawLine(const std::string& bytes, std::size_t n) {
  std::size_t begin = 0;
  for (std::size_t k = 0; k < n && begin != std::string::npos; ++k) {
    begin = bytes.find('\n', begin);
    if (begin != std::string::npos) ++begin;
  }
  if (begin == std::string::npos) return std::string();
  std::string raw = bytes.substr(begin, bytes.find('\n', begin) - begin);
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  return raw;
}

void NameCharacters(FileReport& file, const std::string& bytes, bool key_value) {
  const Encoding encoding = DetectEncoding(bytes);
  const std::vector<std::vector<std::uint32_t>> lines = TextLines(bytes, encoding);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::uint32_t>& line = lines[n];
    std::string outside, invisible;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const std::uint32_t c = line[i];
      char byte = 0;
      if (const char* name = InvisibleName(c)) {
        // A no-break space between words, or in a one-text file, shows as the space it is.
        const bool inside_word = i > 0 && !IsBlankOrEnd(line, i - 1) && !IsBlankOrEnd(line, i + 1);
        if (c == kNoBreakSpace && (!key_value || !inside_word)) continue;
        invisible += std::string(invisible.empty() ? "" : "; ") + name + " (" + CodePointName(c) +
                     ") " + Where(line, i);
      } else if (!CodePageByte(c, &byte)) {
        outside += std::string(outside.empty() ? "" : ", ") + CodePointName(c) + " \"" +
                   Utf8Of(line, i, i + 1) + "\" " + Where(line, i);
      }
    }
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
    if (invisible.empty()) continue;
    Finding& finding = file.Warn(FindingKind::kInvisible, n + 1,
                                 "the line holds " + invisible +
                                     ", which the editor does not show but the mod reads as a "
                                     "character of the text; remove it");
    // A file saved in another encoding loses its zero-width characters when saved as ANSI.
    if (encoding != Encoding::kAnsi) continue;
    const std::string raw = RawLine(bytes, n);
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
}

}  // namespace check
