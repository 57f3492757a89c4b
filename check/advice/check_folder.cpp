#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "checks.h"
#include "display_text.h"
#include "encoding.h"
#include "file_trace.h"
#include "key_value_files.h"
#include "near_miss.h"
#include "other_programs.h"
#include "report.h"

namespace check {

namespace {

// Where the package, and many games, keep the settings files.
constexpr char kSettingsSubfolder[] = "settings";

Report Unreadable(Report report, const std::string& why) {
  report.files.clear();
  report.readable = false;
  report.error = why;
  return report;
}

// In the player's words where the system's would puzzle.
std::string WhyNotAFolder(const std::filesystem::path& where, const std::error_code& error) {
  std::error_code ignored;
  if (std::filesystem::exists(where, ignored)) return "it is a file, not a folder";
  if (!error || error == std::errc::no_such_file_or_directory ||
      error == std::errc::not_a_directory) {
    return "there is no folder of that name";
  }
  return DisplayText(error.message());
}

// A folder of misnamed files is the settings folder all the same: their warnings say so.
bool HoldsNoSettingsFile(const Report& report) {
  return !report.files.empty() &&
         std::all_of(report.files.begin(), report.files.end(), [](const FileReport& file) {
           return file.state == FileState::kMissing &&
                  std::none_of(file.findings.begin(), file.findings.end(),
                               [](const Finding& f) { return f.kind == FindingKind::kNearNamed; });
         });
}

Finding NotTheSettingsFolder(const Report& report) {
  std::string names;
  for (const FileReport& file : report.files) names += (names.empty() ? "" : ", ") + file.file;
  return Finding{Level::kWarning, FindingKind::kNotSettingsFolder, 0,
                 "none of the " + std::to_string(report.files.size()) +
                     " settings files is in this folder: this is probably not the settings "
                     "folder. The settings folder is the one your mod loader hands to the "
                     "mods; it holds " +
                     names + "."};
}

// The subfolder a game or package keeps its settings in, when it holds any settings file: the
// folder then is probably the game's own, one level too high.
Finding SettingsSubfolder(const Report& report, const std::string& subfolder) {
  const Report inside = CheckFolder(subfolder);
  std::string names;
  std::size_t held = 0;
  for (const FileReport& file : inside.files) {
    if (file.state != FileState::kRead) continue;
    names += (names.empty() ? "" : ", ") + file.file;
    ++held;
  }
  if (held == 0) return NotTheSettingsFolder(report);
  return Finding{Level::kWarning, FindingKind::kSettingsSubfolder, 0,
                 "none of the " + std::to_string(report.files.size()) +
                     " settings files is in this folder, but its subfolder \"" +
                     DisplayText(subfolder) + "\" holds " + names +
                     ": that is probably the settings folder. Check that folder instead, and "
                     "have your mod loader hand it to the mods."};
}

}  // namespace

Report CheckFolder(const std::string& folder) {
  Report report;
  report.folder = folder;
  report.files.push_back(CheckClock(folder));
  report.files.push_back(CheckPower(folder));
  report.files.push_back(CheckSocial(folder));
  for (const modframe::KeyValueFileView& file : KeyValueFiles()) {
    report.files.push_back(CheckKeyValueFile(file, folder));
  }
  // In the order of the mods' names, wherever a file's check comes from.
  std::stable_sort(report.files.begin(), report.files.end(),
                   [](const FileReport& a, const FileReport& b) { return a.mod < b.mod; });
  bool too_long = false;
  for (const FileReport& file : report.files) too_long |= file.state == FileState::kPathTooLong;

  std::error_code error;
  const std::filesystem::path where(folder);
  // A folder whose settings paths do not fit the mods' buffer is reported by its path length:
  // Windows itself may refuse to look at so long a name.
  if (!too_long) {
    if (!std::filesystem::is_directory(where, error)) {
      return Unreadable(std::move(report), WhyNotAFolder(where, error));
    }
    std::filesystem::directory_iterator listing(where, error);
    if (error) return Unreadable(std::move(report), DisplayText(error.message()));
  }
  for (FileReport& file : report.files) {
    if (file.state != FileState::kPathTooLong) AddNearMisses(file);
    bool key_value = false;
    for (const modframe::KeyValueFileView& declared : KeyValueFiles()) {
      key_value = key_value || file.mod == declared.mod_name;
    }
    NameTheEncoding(file, key_value);
    NameOtherProgramsFormat(file);
    file.JoinRuns();
    file.TellUntold();
  }
  if (HoldsNoSettingsFile(report)) {
    const std::filesystem::path subfolder = where / kSettingsSubfolder;
    report.findings.push_back(std::filesystem::is_directory(subfolder, error)
                                  ? SettingsSubfolder(report, subfolder.string())
                                  : NotTheSettingsFolder(report));
  }
  return report;
}

}  // namespace check
