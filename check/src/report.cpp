/*
 * Collects findings per file and derives the exit status from them, with the report's count being
 * the sum over its files.
 */
#include "report.h"

#include <algorithm>
#include <utility>

namespace check {

void FileReport::Note(std::size_t line, std::string text) {
  findings.push_back(Finding{Level::kNote, line, std::move(text)});
}

void FileReport::Warn(std::size_t line, std::string text) {
  findings.push_back(Finding{Level::kWarning, line, std::move(text)});
}

std::size_t FileReport::Count(Level level) const {
  return static_cast<std::size_t>(std::count_if(
      findings.begin(), findings.end(), [level](const Finding& f) { return f.level == level; }));
}

std::size_t Report::Count(Level level) const {
  std::size_t count = 0;
  for (const FileReport& file : files) count += file.Count(level);
  return count;
}

int ExitStatus(const Report& report) {
  // Tested first, because a report without files counts no warnings and would otherwise give 0.
  // Notes do not affect the status.
  if (!report.readable) return 2;
  return report.Count(Level::kWarning) == 0 ? 0 : 1;
}

}  // namespace check
