/*
 * Runs --fix from a finished report: writes the corrected files, checks the new folder and prints
 * the changes, the lines left and that second check. A report that is not readable or a failed
 * write ends the run early, with its own exit status.
 */
#include "fix_command.h"

#include "checks.h"
#include "fix_folder.h"
#include "output.h"

namespace check {

int RunFix(const std::string& out, const std::string& out_shown, const Report& report,
           Console& console) {
  if (!report.readable) {
    console.Out(FormatText(report));
    return ExitStatus(report);
  }
  const FixResult result = WriteFixedFolder(report, out);
  if (!result.ok) {
    console.Err(Wrapped("vornik-check: --fix: ", result.error));
    return 2;
  }
  std::string text = "vornik-check: --fix: the files of " + report.FolderShown() +
                     " with the advice applied, saved as ANSI with Windows line ends, in " +
                     out_shown + "\n";
  // This has to follow the write, as it checks the new files; the lines left and the exit status
  // come from it.
  Report fixed = CheckFolder(out);
  fixed.folder_as_written = out_shown;
  // Every line with a warning that had no certain fix is left as the player wrote it.
  std::vector<std::string> left = result.left;
  for (const std::string& line : LinesLeft(fixed)) left.push_back(line);
  if (result.changes.empty()) {
    text +=
        left.empty() ? "  nothing needed a change\n" : "  nothing was certain enough to change\n";
  }
  for (const std::string& change : result.changes) text += Wrapped("  changed: ", change);
  for (const std::string& line : left) text += Wrapped("  left as written: ", line);
  console.Out(text + "\n" + FormatText(fixed));
  return ExitStatus(fixed);
}

}  // namespace check
