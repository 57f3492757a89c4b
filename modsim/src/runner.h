// Runs a checked scenario in the simulated host: lays out the host, loads and starts the mods
// with the loader stand-in on a settings folder of its own (or on a given one, read as it is),
// creates the records and makes the game's calls through the host addresses, and writes the
// log: each statement, then the host events it caused with records named, then what modsim
// noticed (mods started, pictures loaded, links the shell was asked to open, PNG files written).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include <loader/loader.h>

#include "scenario.h"

namespace modsim {

struct RunOptions {
  std::string mods_dir;     // where mod_<name>.so / .dll are (default: next to modsim)
  std::string game_folder;  // what LoadPicture's paths are relative to
  std::string out_dir;      // where png statements write (default: the current folder)
  std::string font_file;    // the TrueType font
  std::string work_dir;     // the settings folder's parent (default: a fresh temporary folder)
  // When set, the mods start on this folder as it is: their files are read in place and never
  // written, and a scenario with `settings` lines is refused before anything runs.
  std::string settings_dir;
  // The map `enter-given-map` enters (when empty, the scenario's own fallback name).
  std::string map_name;
};

using loader::ExecutableDir;

class Renderer;

struct RunResult {
  bool ok = false;
  ParseError error;  // when not ok: the line that failed and why
  unsigned probe_failures = 0;
};

// Runs the scenario; the log goes to `log`. A Renderer is created for the run; `rendered`, when
// given, receives it afterwards (so a test can read pixels of the last frame).
RunResult RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& log,
                      std::unique_ptr<Renderer>* rendered = nullptr);

}  // namespace modsim
