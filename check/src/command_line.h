// vornik-check's command line.
#pragma once

#include <string>
#include <vector>

namespace check {

struct Options {
  bool json = false;
  bool help = false;
  std::string preview_png;  // --preview FILE.png: render the demo scene instead
  std::string folder;       // empty: the settings folder next to the program
  std::string error;        // a command line that cannot be used
};

Options ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr char kUsage[] =
    "usage: vornik-check [--json] [SETTINGS_FOLDER]\n"
    "       vornik-check --preview FILE.png [SETTINGS_FOLDER]\n"
    "Shows what the mods will read from the settings files in SETTINGS_FOLDER (default: the\n"
    "settings folder next to this program). Exit status: 0 nothing needs attention, 1 a\n"
    "warning was printed, 2 the folder cannot be read.\n";

}  // namespace check
