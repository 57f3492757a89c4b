#include "near_miss.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "display_text.h"
#include "file_trace.h"

namespace check {

namespace {

namespace fs = std::filesystem;

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Endings a settings file gets beside its own: Windows' hidden ".txt", a second ".cfg", the
// copies players and programs keep, WordPad's rich text and a shortcut.
constexpr const char* kSlipEndings[] = {".txt",  ".cfg",     ".example", ".sample", ".bak", ".old",
                                        ".orig", ".default", ".copy",    ".rtf",    ".lnk", ".ini"};

// What a program or a download adds to a copy's name: " (1)", "(2)".
bool CutCopyNumber(std::string& key) {
  if (key.size() < 3 || key.back() != ')') return false;
  std::size_t open = key.size() - 1;
  while (open > 0 && std::isdigit(static_cast<unsigned char>(key[open - 1]))) --open;
  if (open == key.size() - 1 || open == 0 || key[open - 1] != '(') return false;
  key.resize(open - 1);
  return true;
}

// The name with the slips taken out: lower case, no blanks, "_" and "-" read as ".", and none
// of the slip endings or copy numbers.
std::string Key(const std::string& name) {
  std::string key;
  for (char c : Lowered(name)) {
    if (c == ' ' || c == '\t') continue;
    key += (c == '_' || c == '-') ? '.' : c;
  }
  for (bool cut = true; cut;) {
    cut = CutCopyNumber(key);
    while (!key.empty() && key.back() == '.') {
      key.pop_back();
      cut = true;
    }
    for (const char* ending : kSlipEndings) {
      const std::string end = ending;
      if (!EndsWith(key, end) || key.size() == end.size()) continue;
      key.resize(key.size() - end.size());
      cut = true;
    }
  }
  return key;
}

// True when the two files hold the same bytes, read in pieces.
bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream one(a, std::ios::binary), other(b, std::ios::binary);
  std::vector<char> piece_one(64 * 1024), piece_other(piece_one.size());
  while (one && other) {
    one.read(piece_one.data(), static_cast<std::streamsize>(piece_one.size()));
    other.read(piece_other.data(), static_cast<std::streamsize>(piece_other.size()));
    if (one.gcount() != other.gcount() ||
        !std::equal(piece_one.begin(), piece_one.begin() + one.gcount(), piece_other.begin())) {
      return false;
    }
  }
  return !one && !other;
}

// What the name is besides a near miss, for the player: a shortcut, rich text, or nothing.
std::string WhatItIs(const NearName& near) {
  const std::string lowered = Lowered(near.name);
  if (near.folder) return "a folder";
  if (EndsWith(lowered, ".lnk")) return "a shortcut, which the mod does not follow";
  if (EndsWith(lowered, ".rtf")) {
    return "WordPad's rich text (RTF), whose formatting codes the mod would read as settings; "
           "save it as plain text (in WordPad: File > Save As, Text Document)";
  }
  return "";
}

constexpr char kLead[] = "the mod opens ";

// The path of `name` beside the file `file` names, as the mod would join it.
std::string Beside(const FileReport& file, const std::string& name) {
  return file.path.substr(0, file.path.size() - file.file.size()) + name;
}

}  // namespace

bool IsNearMiss(const std::string& name, const std::string& wanted) {
  return name != wanted && Key(name) == Key(wanted);
}

std::vector<NearName> NearMissesOf(const std::string& path) {
  std::vector<NearName> found;
  const fs::path wanted(path);
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string wanted_name = wanted.filename().string();
  // Where "\" is no separator (Linux), the folder's name and the backslash are part of the
  // file's name: only names that start with them are in the folder.
  const std::string in_folder = wanted_name.substr(0, wanted_name.rfind('\\') + 1);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name;
    try {
      name = it->path().filename().string();
    } catch (const std::exception&) {
      continue;  // a name the narrow encoding cannot hold is no settings file of a mod
    }
    if (name.compare(0, in_folder.size(), in_folder) != 0) continue;
    if (!IsNearMiss(name, wanted_name)) continue;
    // Where names are not case-sensitive (Windows), another case names the file itself.
    std::error_code same_error;
    if (fs::equivalent(it->path(), wanted, same_error)) continue;
    std::error_code kind_error;
    found.push_back(NearName{name.substr(in_folder.size()), it->is_directory(kind_error)});
  }
  return found;
}

void AddNearMisses(FileReport& file) {
  const std::vector<NearName> near = NearMissesOf(file.path);
  if (file.state == FileState::kRead) {
    for (const NearName& name : near) {
      const std::string what = WhatItIs(name);
      const std::string never = "the mod reads " + file.file + " only, never \"" +
                                DisplayText(name.name) + "\" beside it";
      if (name.folder) {
        file.Note(FindingKind::kNearNamed, 0, never + ": it is " + what);
      } else if (SameBytes(Beside(file, name.name), file.path)) {
        file.Note(FindingKind::kNearNamed, 0, never + ": it holds the same text");
      } else {
        LeaveLine(file.Warn(FindingKind::kNearNamed, 0,
                            never + (what.empty() ? "" : " (" + what + ")") +
                                ": it holds other text than " + file.file +
                                ", maybe settings you edited there; put them into " + file.file),
                  "which of the two files holds your settings is yours to say");
      }
    }
    return;
  }
  std::size_t plain = 0;
  for (const NearName& name : near) plain += WhatItIs(name).empty() ? 1 : 0;
  for (const NearName& name : near) {
    const std::string what = WhatItIs(name);
    std::string text = kLead + DisplayText(file.path) + " only; this folder holds \"" +
                       DisplayText(name.name) + "\" instead";
    if (!what.empty()) {
      text += ", " + what;
    } else {
      text += ": rename it (or a copy of it) to " + file.file;
    }
    if (EndsWith(Lowered(name.name), ".txt")) {
      text +=
          " (Windows hides endings such as .txt: in Explorer, turn on View > File name "
          "extensions to see the whole name)";
    }
    Finding& finding = file.Warn(FindingKind::kNearNamed, 0, text);
    if (!what.empty()) {
      LeaveLine(finding, "\"" + DisplayText(name.name) + "\" is " + what.substr(0, what.find(',')) +
                             ", not a settings file to copy");
    } else if (plain == 1 && file.state == FileState::kMissing) {
      // file.path ends in the file's own name, after the folder as the mod joins it.
      finding.fix = FixAction::kTakeFile;
      finding.fixed = Beside(file, name.name);
    } else if (plain == 1) {
      LeaveLine(finding, file.file +
                             " is there but cannot be read: which file holds your "
                             "settings is yours to say");
    } else {
      LeaveLine(finding, std::to_string(plain) + " files could take the place of " + file.file +
                             ": which one holds your settings is yours to say");
    }
  }
}

}  // namespace check
