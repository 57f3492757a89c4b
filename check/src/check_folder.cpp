/*
 * Builds the report for one settings folder: it first proves that the folder can be listed, then
 * adds the four mods' file reports in a fixed order.
 */
#include <filesystem>
#include <system_error>

#include "checks.h"
#include "report.h"

namespace check {

Report CheckFolder(const std::string& folder) {
  Report report;
  report.folder = folder;
  std::error_code error;
  const std::filesystem::path where(folder);
  if (!std::filesystem::is_directory(where, error)) {
    report.readable = false;
    // The error code stays clear when the path names something other than a folder, such as a
    // file.
    report.error = error ? error.message() : "no such folder";
    return report;
  }
  // A folder can exist and still refuse to be listed; the iterator is opened just to find that
  // out.
  std::filesystem::directory_iterator listing(where, error);
  if (error) {
    report.readable = false;
    report.error = error.message();
    return report;
  }
  report.files.push_back(CheckClock(folder));
  report.files.push_back(CheckEnemy(folder));
  report.files.push_back(CheckPower(folder));
  report.files.push_back(CheckSocial(folder));
  return report;
}

}  // namespace check
