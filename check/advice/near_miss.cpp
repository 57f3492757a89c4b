#include "near_miss.h"

#include <filesystem>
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

// Endings a settings file gets beside its own: Windows' hidden ".txt", a second ".cfg", and
// the copies players and programs keep.
constexpr const char* kSlipEndings[] = {".txt", ".cfg",  ".example", ".sample", ".bak",
                                        ".old", ".orig", ".default", ".copy"};

// The name with the slips taken out: lower case, no blanks, "_" and "-" read as ".", and none
// of the slip endings.
std::string Key(const std::string& name) {
  std::string key;
  for (char c : Lowered(name)) {
    if (c == ' ' || c == '\t') continue;
    key += (c == '_' || c == '-') ? '.' : c;
  }
  for (bool cut = true; cut;) {
    cut = false;
    for (const char* ending : kSlipEndings) {
      const std::string end = ending;
      if (!EndsWith(key, end) || key.size() == end.size()) continue;
      key.resize(key.size() - end.size());
      cut = true;
    }
  }
  return key;
}

constexpr char kLead[] = "the mod opens ";

}  // namespace

bool IsNearMiss(const std::string& name, const std::string& wanted) {
  return name != wanted && Key(name) == Key(wanted);
}

std::vector<std::string> NearMissesOf(const std::string& path) {
  std::vector<std::string> found;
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
    if (IsNearMiss(name, wanted_name)) found.push_back(name.substr(in_folder.size()));
  }
  return found;
}

void AddNearMisses(FileReport& file) {
  for (const std::string& name : NearMissesOf(file.path)) {
    std::string text = kLead + DisplayText(file.path) + " only; this folder holds \"" +
                       DisplayText(name) + "\" instead: rename it (or a copy of it) to " +
                       file.file;
    if (EndsWith(Lowered(name), ".txt")) {
      text +=
          " (Windows hides endings such as .txt: in Explorer, turn on View > File name "
          "extensions to see the whole name)";
    }
    Finding& finding = file.Warn(FindingKind::kNearNamed, 0, text);
    // file.path ends in the file's own name, after the folder as the mod joins it.
    finding.fix = FixAction::kTakeFile;
    finding.fixed = file.path.substr(0, file.path.size() - file.file.size()) + name;
  }
}

}  // namespace check
