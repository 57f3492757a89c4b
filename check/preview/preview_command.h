// vornik-check --preview: the bundled demo scene rendered with the player's settings.
#pragma once

#include <string>

#include "console.h"
#include "report.h"

namespace check {

// Prints the check's report of the folder, then renders the scene with the settings in
// `report.folder` into the picture `png`, finding the scene, font and mods beside the program
// in `program_dir`. Returns the exit status: the check's, 1 when the picture shows something
// that runs off the screen, 2 when no picture could be made.
int RunPreview(const std::string& png, const Report& report, const std::string& program_dir,
               Console& console);

// Where the package's preview is beside the program: plays it on the report's folder without
// keeping the picture, and adds a warning for every picture or text the game's screen would
// not show whole, so that the plain check says so too. Nothing when the package is not there.
void AddScreenEdgeFindings(Report& report, const std::string& program_dir);

}  // namespace check
