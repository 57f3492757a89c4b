#include "report.h"

#include <algorithm>
#include <utility>

#include "display_text.h"

namespace check {

namespace {

std::size_t CountOf(const std::vector<Finding>& findings, Level level) {
  return static_cast<std::size_t>(std::count_if(
      findings.begin(), findings.end(), [level](const Finding& f) { return f.level == level; }));
}

}  // namespace

void FileReport::Note(std::size_t line, std::string text) {
  findings.push_back(Finding{Level::kNote, line, std::move(text)});
}

void FileReport::Warn(std::size_t line, std::string text) {
  findings.push_back(Finding{Level::kWarning, line, std::move(text)});
}

std::size_t FileReport::Count(Level level) const {
  return CountOf(findings, level);
}

std::string Report::FolderShown() const {
  return folder_as_written.empty() ? DisplayText(folder) : folder_as_written;
}

std::size_t Report::Count(Level level) const {
  std::size_t count = CountOf(findings, level);
  for (const FileReport& file : files) count += file.Count(level);
  return count;
}

int ExitStatus(const Report& report) {
  if (!report.readable) return 2;
  return report.Count(Level::kWarning) == 0 ? 0 : 1;
}

}  // namespace check
