#include "encoding.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "characters.h"
#include "printable.h"
#include "utf8.h"

namespace check {

namespace {

bool StartsWith(const std::string& bytes, const char* mark, std::size_t size) {
  return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
}

// UTF-16 without a mark: ASCII text in it has a NUL in every other byte. `high_first` for
// big-endian, where the NUL comes first.
bool LooksLikeUtf16(const std::string& bytes, bool high_first) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 4096);
  if (pairs < 2) return false;
  std::size_t zero_high = 0, zero_low = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const char first = bytes[2 * i], second = bytes[2 * i + 1];
    if ((high_first ? first : second) == '\0' && (high_first ? second : first) != '\0') {
      ++zero_high;
    }
    if ((high_first ? second : first) == '\0') ++zero_low;
  }
  return zero_high * 4 >= pairs * 3 && zero_low * 10 <= pairs;
}

const char* EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf8WithMark:
      return "UTF-8 with a byte-order mark";
    case Encoding::kUtf16Le:
      return "Unicode (UTF-16 LE)";
    case Encoding::kUtf16LeWithMark:
      return "Unicode (UTF-16 LE, with its byte-order mark)";
    case Encoding::kUtf16Be:
      return "Unicode big endian (UTF-16 BE)";
    case Encoding::kUtf16BeWithMark:
      return "Unicode big endian (UTF-16 BE, with its byte-order mark)";
    case Encoding::kAnsi:
      break;
  }
  return "ANSI";
}

bool IsAboutBytes(FindingKind kind) {
  return kind == FindingKind::kByteOrderMark || kind == FindingKind::kUtf8Text ||
         kind == FindingKind::kLoneCarriageReturn || kind == FindingKind::kEndMark;
}

bool IsAboutTheFile(FindingKind kind) {
  return kind == FindingKind::kPathCut || kind == FindingKind::kPathTooLong;
}

constexpr char kSaveAsAnsi[] = "save the file as ANSI (in Notepad: File > Save As, Encoding: ANSI)";

}  // namespace

Encoding DetectEncoding(const std::string& bytes) {
  if (StartsWith(bytes, "\xFF\xFE", 2)) return Encoding::kUtf16LeWithMark;
  if (StartsWith(bytes, "\xFE\xFF", 2)) return Encoding::kUtf16BeWithMark;
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) return Encoding::kUtf8WithMark;
  if (LooksLikeUtf16(bytes, false)) return Encoding::kUtf16Le;
  if (LooksLikeUtf16(bytes, true)) return Encoding::kUtf16Be;
  if (IsUtf8Text(bytes)) return Encoding::kUtf8;
  return Encoding::kAnsi;
}

Encoding DetectFileEncoding(const std::string& path) {
  // A mark, or UTF-16's NULs, show in the first bytes, as far as DetectEncoding looks.
  std::ifstream in(path, std::ios::binary);
  std::string head(8192, '\0');
  in.read(&head[0], static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  const Encoding by_head = DetectEncoding(head);
  if (by_head != Encoding::kAnsi && by_head != Encoding::kUtf8) return by_head;
  // UTF-8 as a whole: a byte 0x80 or above, and every line valid UTF-8 (no sequence holds LF).
  bool high = false, valid = true;
  ForEachTextLine(path, Encoding::kAnsi,
                  [&](const std::vector<std::uint32_t>&, const std::string& raw) {
                    if (!valid) return;
                    for (char c : raw) {
                      if (static_cast<unsigned char>(c) < 0x80) continue;
                      high = true;
                      valid = IsUtf8Text(raw);
                      break;
                    }
                  });
  return high && valid ? Encoding::kUtf8 : Encoding::kAnsi;
}

bool IsUtf16(Encoding encoding) {
  return encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16LeWithMark ||
         encoding == Encoding::kUtf16Be || encoding == Encoding::kUtf16BeWithMark;
}

std::string AnsiText(const std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::kAnsi) return bytes;
  std::string text;
  for (const std::vector<std::uint32_t>& line : TextLines(bytes, encoding)) {
    // A line the code page cannot hold stays as the editor shows it, in UTF-8: it is never
    // written with "?" for what it cannot hold.
    const bool keep = HoldsCharacterOutsideCodePage(line);
    for (std::uint32_t c : line) {
      char byte = 0;
      if (keep) {
        AppendUtf8(c, text);
      } else if (!IsZeroWidth(c) && CodePageByte(c, &byte)) {
        text += byte;
      }
    }
    text += '\n';
  }
  return text;
}

namespace {

void NameEncoding(FileReport& file, Encoding encoding) {
  std::vector<Finding> kept;
  for (Finding& f : file.findings) {
    // A UTF-16 file's lines are the mod's reading of every other byte: nothing said about them
    // helps before the file is saved as ANSI.
    const bool drop = IsUtf16(encoding) ? !IsAboutTheFile(f.kind) : IsAboutBytes(f.kind);
    if (!drop) kept.push_back(std::move(f));
  }
  std::string text = std::string("the file is saved as ") + EncodingName(encoding) +
                     ", but the mod reads it one byte a character, in the system's ANSI code "
                     "page";
  if (IsUtf16(encoding)) {
    text += ": every other byte is a NUL, and no line reads as written";
  } else if (encoding == Encoding::kUtf8WithMark) {
    text += ": the mark's bytes EF BB BF are read as part of the first line";
  }
  // What the game makes of the first lines with letters outside ASCII, and whether a line holds
  // a character that saving as ANSI cannot keep.
  std::size_t shown = 0, number = 0;
  bool kept_as_written = false;
  ForEachTextLine(
      file.path, encoding, [&](const std::vector<std::uint32_t>& line, const std::string& raw) {
        ++number;
        kept_as_written = kept_as_written || HoldsCharacterOutsideCodePage(line);
        if (IsUtf16(encoding) || shown == 3 || !IsUtf8Text(raw)) return;
        text += std::string(shown++ == 0 ? ": " : "; ") + "line " + std::to_string(number) +
                " reads " + Quoted(raw) + " where it says \"" + EditorText(raw) + "\"";
      });
  Finding named(Level::kWarning, FindingKind::kEncoding, 0, text + "; " + kSaveAsAnsi);
  if (kept_as_written) {
    LeaveLine(named,
              "a line holds a character the ANSI code page has no place for: it stays as "
              "written, in UTF-8");
  }
  kept.insert(kept.begin(), std::move(named));
  file.findings = std::move(kept);
}

}  // namespace

void NameTheEncoding(FileReport& file, bool key_value) {
  if (file.state != FileState::kRead) return;
  const Encoding encoding = DetectFileEncoding(file.path);
  if (encoding != Encoding::kAnsi) NameEncoding(file, encoding);
  NameCharacters(file, encoding, key_value);
}

}  // namespace check
