// Rendering the settings preview.
#include "preview.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "renderer.h"
#include "runner.h"
#include "scenario.h"

namespace modsim {
namespace {

namespace fs = std::filesystem;

bool ReadText(const std::string& path, std::string* text) {
  std::error_code ignored;
  if (!fs::is_regular_file(path, ignored)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return !in.bad();
}

std::string Join(const fs::path& dir, const char* leaf) {
  return (dir / leaf).lexically_normal().string();
}

// A picture that does not lie wholly inside the frame, as the player should read it.
std::string OutsideNote(const PicturePlace& place, int width, int height) {
  return "a picture drawn at " + std::to_string(place.x) + "," + std::to_string(place.y) + " (" +
         std::to_string(place.width) + "x" + std::to_string(place.height) + ") lies outside the " +
         std::to_string(width) + "x" + std::to_string(height) + " preview";
}

}  // namespace

PreviewResult RenderPreview(const PreviewOptions& options) {
  PreviewResult result;
  std::error_code ignored;
  const fs::path png(options.png_file);
  const fs::path png_folder = png.has_parent_path() ? png.parent_path() : fs::path(".");
  if (!png.has_filename() || !fs::is_directory(png_folder, ignored)) {
    result.error = "cannot write the picture '" + options.png_file + "'";
    return result;
  }
  std::string text;
  if (!ReadText(options.scene_file, &text)) {
    result.error = "cannot read the preview scene '" + options.scene_file + "'";
    return result;
  }
  Scenario scene;
  ParseError parse_error;
  if (!ParseScenario(options.scene_file, text, &scene, &parse_error)) {
    result.error = parse_error.Describe();
    return result;
  }
  RunOptions run;
  run.mods_dir = options.mods_dir;
  run.game_folder = options.game_dir;
  run.font_file = options.font_file;
  run.settings_dir = options.settings_dir;
  run.map_name = options.map_name;
  run.out_dir = png_folder.string();
  std::ostringstream log;
  std::unique_ptr<Renderer> renderer;
  const RunResult ran = RunScenario(scene, run, log, &renderer);
  result.log = log.str();
  if (!ran.ok) {
    result.error = ran.error.line > 0 ? ran.error.Describe() : ran.error.message;
    return result;
  }
  const Canvas& canvas = renderer->canvas();
  if (!canvas.WritePng(options.png_file)) {
    result.error = "cannot write the picture '" + options.png_file + "'";
    return result;
  }
  result.width = canvas.width();
  result.height = canvas.height();
  for (const PicturePlace& place : renderer->pictures_drawn()) {
    const bool inside = place.x >= 0 && place.y >= 0 && place.x + place.width <= canvas.width() &&
                        place.y + place.height <= canvas.height();
    if (!inside) result.notes.push_back(OutsideNote(place, canvas.width(), canvas.height()));
  }
  result.ok = true;
  return result;
}

PreviewOptions PackagedPreviewOptions(const std::string& program_dir) {
  const fs::path program(program_dir);
  std::error_code ignored;
  // The release package holds the DLLs in mods\ beside the program; a build tree has them
  // next to the program and the package's other files in <build>/package.
  const bool release = fs::is_directory(program / "mods", ignored);
  const fs::path root = release ? program : program / ".." / "package";
  PreviewOptions options;
  options.settings_dir = Join(program, "settings");
  options.mods_dir = release ? Join(program, "mods") : program.lexically_normal().string();
  options.game_dir = root.lexically_normal().string();
  options.font_file = Join(root / "preview", "font.ttf");
  options.scene_file = Join(root / "preview", "scene.scn");
  return options;
}

}  // namespace modsim
