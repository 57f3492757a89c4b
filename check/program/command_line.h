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
  std::string folder;       // empty: the settings folder next to the program
  std::string error;        // a command line that cannot be used
};

// `arguments` as the player wrote them (UTF-8), without the program's name.
Options ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr char kUsage[] =
    "usage: vornik-check [--json] [SETTINGS_FOLDER]\n"
    "       vornik-check --preview FILE.png [SETTINGS_FOLDER]\n"
    "       vornik-check --version\n"
    "Shows what the mods will read from the settings files in SETTINGS_FOLDER (default: the\n"
    "settings folder next to this program). On Windows you can also drag the settings folder\n"
    "onto vornik-check.exe. Exit status: 0 nothing needs attention, 1 a warning was printed,\n"
    "2 the folder cannot be read.\n";

}  // namespace check
