// vornik-check's command line.
#pragma once

#include <string>
#include <vector>

namespace check {

struct Options {
  bool json = false;
  bool help = false;
  bool version = false;
  std::string preview_png;  // --preview FILE.png: render the demo scene instead
  std::string fix_folder;   // --fix OUT: write the files with the advice applied into OUT
  std::string folder;       // empty: the settings folder next to the program
  std::string error;        // a command line that cannot be used
};

// `arguments` as the player wrote them (UTF-8), without the program's name.
Options ParseCommandLine(const std::vector<std::string>& arguments);

// The forms of the command line, one a line, and what they do: one paragraph, which the
// program wraps at the console's width.
inline constexpr char kUsageForms[] =
    "usage: vornik-check [--json] [SETTINGS_FOLDER]\n"
    "       vornik-check --preview FILE.png [SETTINGS_FOLDER]\n"
    "       vornik-check --version\n"
    "       vornik-check --fix OUT [SETTINGS_FOLDER]\n";
inline constexpr char kUsageText[] =
    "Shows what the mods will read from the settings files in SETTINGS_FOLDER: the folder your "
    "mod loader hands to the mods (your loader's settings or readme name it). Without one it "
    "checks the settings folder next to this program, the package's own example. On Windows "
    "you can also drag the settings folder onto vornik-check.exe. --fix writes the files with "
    "every piece of advice applied into the new folder OUT and checks them there; the files in "
    "SETTINGS_FOLDER are never changed. Exit status: 0 nothing needs attention, 1 a warning "
    "was printed, 2 the folder cannot be read.";

}  // namespace check
