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

}  // namespace check
