// The settings preview: the bundled preview scene played in the simulated client with the
// packaged mods on a player's settings folder, read as it is, and its last frame saved as PNG,
// so a player sees their name colours, circles, power labels, clock and warning position
// before starting the game.
#pragma once

#include <string>
#include <vector>

namespace modsim {

struct PreviewOptions {
  std::string settings_dir;  // the player's settings folder (only read)
  std::string mods_dir;      // where mod_<name>.dll / .so are
  std::string game_dir;      // what the warning picture's path texture\... is relative to
  std::string font_file;     // the TrueType font all text is drawn in
  std::string scene_file;    // the preview scene
  std::string png_file;      // where the picture goes
  // The map the scene enters. mod_enemy acts only on the maps its settings list, so the caller
  // names one of them; empty: the scene's own map, which a player's list rarely holds.
  std::string map_name;
};

struct PreviewResult {
  bool ok = false;
  std::string error;  // when not ok: what could not be read, run or written
  int width = 0;      // the picture's size
  int height = 0;
  // What the game's screen would not show whole: a picture or a text that runs past an edge
  // of the frame (texts measured as the host's MeasureText does).
  std::vector<std::string> warnings;
  std::string log;  // the run's event log (see docs/modsim.md)
};

// Renders the preview; never throws for a bad path, it reports it in `error`.
PreviewResult RenderPreview(const PreviewOptions& options);

// The options that find everything next to the program in `program_dir`, in the release
// package (mods\, settings\, texture\ and preview\ beside the program) or in a build tree
// (the mods next to the program in <build>/bin, the rest in <build>/package). A folder that is
// neither gets the package's layout, so that what is missing is named where the player can
// put it. The settings folder is `settings` beside the program in both; png_file and map_name
// stay empty.
PreviewOptions PackagedPreviewOptions(const std::string& program_dir);

// The files the preview needs that are not where `options` says: the scene, the font and the
// DLL of every mod the package holds.
std::vector<std::string> MissingPreviewFiles(const PreviewOptions& options);

}  // namespace modsim
