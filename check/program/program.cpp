#include "program.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "checks.h"
#include "command_line.h"
#include "display_text.h"
#include "fix_command.h"
#include "output.h"
#include "preview_command.h"
#include "report.h"

namespace check {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr char kProgramName[] = "vornik-check.exe";
#else
constexpr char kSeparator = '/';
constexpr char kProgramName[] = "vornik-check";
#endif

// One paragraph, wrapped at the console's width.
constexpr char kHowToCheckAnother[] =
    "This was the settings folder next to the program: the package's own example settings, "
    "which the mods never read. The mods read the folder your mod loader hands them as their "
    "settings folder: your loader's own settings or readme name it (often a folder such as "
    "settings\\ or config\\ in the loader's or the game's folder, where you copied the "
    "vornik.mod.*.cfg files). To check another folder, drag it onto %s, or run: %s FOLDER";

// The usage, its paragraph wrapped at the console's width.
std::string Usage() {
  return kUsageForms + Wrapped("", kUsageText);
}

// The report for a folder whose name the mods cannot be handed: the system's code page has
// no place for some of its letters. It may well exist; the mods still cannot open it.
Report UnusableName(const std::string& narrow, const std::string& as_written) {
  Report report;
  report.folder = narrow;
  report.folder_as_written = as_written;
  report.readable = false;
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::u8path(as_written), error)) {
    report.error = "there is no folder of that name";
    return report;
  }
  const std::string code_page = CodePageName();
  report.error = "the mods cannot open it. Its name holds letters that the system's code page" +
                 (code_page.empty() ? std::string() : " (" + code_page + ")") +
                 " has no place for, and the mods take the folder's name in that code page. "
                 "The mods keep their built-in defaults. Put the settings files in a folder "
                 "whose name has only Latin letters and digits, and have the mod loader hand "
                 "that folder to the mods.";
  return report;
}

std::string Formatted(const char* format, const char* a, const char* b) {
  char text[1024];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The file or folder name an option names, in the system's code page; false, with a message
// naming `what` ("--fix: the folder's name"), when the page cannot hold some of its letters.
bool NarrowOption(const std::string& as_written, const char* what, Console& console,
                  std::string* narrow) {
  const NarrowName name = NarrowFromUtf8(as_written);
  if (!name.exact) {
    console.Err(std::string("vornik-check: ") + what +
                " holds letters the system's code page cannot hold: " + as_written + "\n");
    return false;
  }
  *narrow = name.text;
  return true;
}

int Run(const Options& options, const std::string& program_dir, Console& console) {
  if (!options.error.empty()) {
    console.Err("vornik-check: " + options.error + "\n" + Usage());
    return 2;
  }
  if (options.help) {
    console.Out(Usage());
    return 0;
  }
  if (options.version) {
    console.Out(std::string("vornik-check ") + VORNIK_PACKAGE_VERSION + "\n");
    return 0;
  }
  Report report;
  if (options.folder.empty()) {
    report = CheckFolder(program_dir + kSeparator + "settings");
  } else {
    const NarrowName folder = NarrowFromUtf8(options.folder);
    report = folder.exact ? CheckFolder(folder.text) : UnusableName(folder.text, options.folder);
    report.folder_as_written = options.folder;
  }
  std::string narrow;
  if (!options.fix_folder.empty()) {
    if (!NarrowOption(options.fix_folder, "--fix: the folder's name", console, &narrow)) return 2;
    return RunFix(narrow, options.fix_folder, report, console);
  }
  if (!options.preview_png.empty()) {
    if (!NarrowOption(options.preview_png, "--preview: the picture's name", console, &narrow)) {
      return 2;
    }
    return RunPreview(narrow, report, program_dir, console);
  }
  AddScreenEdgeFindings(report, program_dir);
  std::string out = options.json ? FormatJson(report) : FormatText(report);
  if (options.folder.empty() && !options.json) {
    out += "\n" + Wrapped("", Formatted(kHowToCheckAnother, kProgramName, kProgramName));
  }
  console.Out(out);
  return ExitStatus(report);
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, const std::string& program_dir,
               Console& console) {
  SetReportWidth(console.Columns());
  const int status = Run(ParseCommandLine(arguments), program_dir, console);
  // Started from Explorer (a double-click, or a folder dropped on the program): the window
  // closes when the program ends, so it stays until the player has read it.
  if (console.OwnsWindow()) {
    console.Out("\nPress Enter to close this window.\n");
    console.WaitForEnter();
  }
  return status;
}

}  // namespace check
