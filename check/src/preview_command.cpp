#include "preview_command.h"

#include <cstdio>

#include <loader/loader.h>
#include <preview.h>

#include "checks.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

// Only a name ending in ".png" is written, so that a slip on the command line (a settings file
// named where the picture goes) cannot overwrite the player's files.
bool NamesAPicture(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  modframe::LowerAsciiLetters(ending);
  return ending == ".png";
}

}  // namespace

int RunPreview(const std::string& png, const std::string& folder) {
  if (!NamesAPicture(png)) {
    std::fprintf(stderr, "vornik-check: --preview: the picture's name must end in .png: %s\n",
                 Printable(png).c_str());
    return 2;
  }
  modsim::PreviewOptions options = modsim::PackagedPreviewOptions(loader::ExecutableDir());
  options.settings_dir = folder;
  options.png_file = png;
  // mod_enemy acts only on the maps its file lists, so the scene plays on the first of them,
  // as the mod itself reads the list. With none listed the picture shows the mod inactive.
  options.map_name = FirstListedMap(folder);
  const modsim::PreviewResult result = modsim::RenderPreview(options);
  if (!result.ok) {
    std::fprintf(stderr, "vornik-check: --preview: %s\n", Printable(result.error).c_str());
    return 2;
  }
  if (options.map_name.empty()) {
    std::printf("note: no map is listed in maps=: mod_enemy stays inactive in the picture\n");
  } else {
    std::printf("map: %s (the first one listed in maps=)\n", Printable(options.map_name).c_str());
  }
  for (const std::string& note : result.notes) {
    std::printf("note: %s\n", Printable(note).c_str());
  }
  std::printf("wrote %s (%dx%d)\n", Printable(png).c_str(), result.width, result.height);
  return 0;
}

}  // namespace check
