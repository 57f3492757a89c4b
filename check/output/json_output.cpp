#include <cstdio>
#include <string>

#include "display_text.h"
#include "output.h"
#include "printable.h"
#include "utf8.h"

namespace check {

namespace {

// A JSON string of the report's text: valid UTF-8, with quotes and backslashes escaped and
// control characters (U+0000 to U+001F, U+007F to U+009F) as \u00NN.
std::string Json(const std::string& text) {
  const std::string valid = ValidUtf8(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < valid.size();) {
    std::uint32_t code = 0;
    const std::size_t length = DecodeUtf8(valid, i, &code);
    if (code == '"' || code == '\\') {
      out += '\\';
      out += valid[i];
    } else if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
      out += escape;
    } else {
      out.append(valid, i, length);
    }
    i += length;
  }
  return out + "\"";
}

const char* StateName(FileState state) {
  switch (state) {
    case FileState::kRead:
      return "read";
    case FileState::kMissing:
      return "missing";
    case FileState::kPathTooLong:
      return "path-too-long";
    case FileState::kUnreadable:
      return "unreadable";
  }
  return "read";
}

std::string Line(std::size_t line) {
  return line == 0 ? "null" : std::to_string(line);
}

// What --fix does about the finding: the line it writes (as the game draws it), the line it
// drops, the file it takes in place of a missing one, or why it leaves the line.
std::string Fix(const Finding& f) {
  switch (f.fix) {
    case FixAction::kReplaceLine:
      return ",\"fix\":\"replace-line\",\"fixed\":" + Json(GameText(f.fixed));
    case FixAction::kDropLine:
      return ",\"fix\":\"drop-line\"";
    case FixAction::kTakeFile:
      return ",\"fix\":\"take-file\",\"fixed\":" + Json(DisplayText(f.fixed));
    case FixAction::kNone:
      break;
  }
  // A warning --fix leaves as written, with why.
  return f.left.empty() ? std::string() : ",\"left\":" + Json(f.left);
}

std::string Findings(const std::vector<Finding>& findings) {
  std::string out = "[";
  for (std::size_t j = 0; j < findings.size(); ++j) {
    const Finding& f = findings[j];
    out += std::string(j == 0 ? "" : ",") + "{\"level\":\"" +
           (f.level == Level::kWarning ? "warning" : "note") + "\",\"kind\":\"" + KindName(f.kind) +
           "\",\"line\":" + Line(f.line) +
           (f.last_line != 0 ? ",\"last_line\":" + std::to_string(f.last_line) : std::string()) +
           ",\"text\":" + Json(f.text) + Fix(f) + "}";
  }
  return out + "]";
}

}  // namespace

std::string FormatJson(const Report& report) {
  std::string out = "{\"folder\":" + Json(report.FolderShown()) +
                    ",\"status\":" + std::to_string(ExitStatus(report));
  if (!report.readable) return out + ",\"error\":" + Json(report.error) + ",\"files\":[]}\n";
  out += ",\"warnings\":" + std::to_string(report.Count(Level::kWarning)) +
         ",\"notes\":" + std::to_string(report.Count(Level::kNote)) +
         ",\"findings\":" + Findings(report.findings) + ",\"files\":[";
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    const FileReport& file = report.files[i];
    out += std::string(i == 0 ? "" : ",") + "{\"mod\":" + Json(file.mod) +
           ",\"file\":" + Json(file.file) + ",\"path\":" + Json(DisplayText(file.path)) +
           ",\"state\":\"" + StateName(file.state) + "\",\"settings\":[";
    for (std::size_t j = 0; j < file.settings.size(); ++j) {
      const Setting& s = file.settings[j];
      out += std::string(j == 0 ? "" : ",") + "{\"name\":" + Json(s.name) +
             ",\"value\":" + Json(s.value) +
             (s.words.empty() ? std::string() : ",\"words\":" + Json(s.words)) +
             ",\"line\":" + Line(s.line) +
             ",\"origin\":" + (s.line == 0 ? "\"default\"" : "\"file\"") + "}";
    }
    out += "],\"findings\":" + Findings(file.findings) + "}";
  }
  return out + "]}\n";
}

}  // namespace check
