/*
 * Writes a report as one JSON object, built by joining strings from the folder down to the
 * settings and findings of its files. Text taken from the report goes through Json, which makes it
 * valid UTF-8 and escapes it. Line numbers go through Line, and the state and level names are
 * fixed words that need no escaping.
 */
#include <cstdio>
#include <string>

#include "output.h"
#include "printable.h"

namespace check {

namespace {

// A JSON string of the report's text: valid UTF-8, with quotes, backslashes and control
// characters escaped.
std::string Json(const std::string& text) {
  std::string out = "\"";
  // ValidUtf8 has to run first: the loop copies bytes from 0x80 up unchanged and so depends on
  // their forming whole sequences.
  for (char c : ValidUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      out += escape;
    }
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
  }
  // Reached only by a value outside the enumeration; it gives the function a result on every path.
  return "read";
}

std::string Line(std::size_t line) {
  return line == 0 ? "null" : std::to_string(line);
}

}  // namespace

std::string FormatJson(const Report& report) {
  std::string out =
      "{\"folder\":" + Json(report.folder) + ",\"status\":" + std::to_string(ExitStatus(report));
  // An unreadable folder gives an error in place of the counts, but still an empty files array, so
  // a tool can loop over files in both cases.
  if (!report.readable) return out + ",\"error\":" + Json(report.error) + ",\"files\":[]}\n";
  out += ",\"warnings\":" + std::to_string(report.Count(Level::kWarning)) +
         ",\"notes\":" + std::to_string(report.Count(Level::kNote)) + ",\"files\":[";
  for (std::size_t i = 0; i < report.files.size(); ++i) {
    const FileReport& file = report.files[i];
    // The std::string around the separator is needed: two character pointers cannot be joined with
    // +.
    out += std::string(i == 0 ? "" : ",") + "{\"mod\":" + Json(file.mod) +
           ",\"file\":" + Json(file.file) + ",\"path\":" + Json(file.path) + ",\"state\":\"" +
           StateName(file.state) + "\",\"settings\":[";
    for (std::size_t j = 0; j < file.settings.size(); ++j) {
      const Setting& s = file.settings[j];
      out += std::string(j == 0 ? "" : ",") + "{\"name\":" + Json(s.name) +
             ",\"value\":" + Json(s.value) + ",\"line\":" + Line(s.line) +
             ",\"origin\":" + (s.line == 0 ? "\"default\"" : "\"file\"") + "}";
    }
    out += "],\"findings\":[";
    for (std::size_t j = 0; j < file.findings.size(); ++j) {
      const Finding& f = file.findings[j];
      out += std::string(j == 0 ? "" : ",") + "{\"level\":\"" +
             (f.level == Level::kWarning ? "warning" : "note") + "\",\"line\":" + Line(f.line) +
             ",\"text\":" + Json(f.text) + "}";
    }
    out += "]}";
  }
  return out + "]}\n";
}

}  // namespace check
