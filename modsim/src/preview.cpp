// Rendering the settings preview.
#include "preview.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The file type is checked first because opening a folder as a stream can succeed on some systems.
// An empty file counts as read and gives an empty text.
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

// Resolves ".." in the text of the path without looking at the disk: bin/../package joined with
// scene.scn gives package/scene.scn.
std::string Join(const fs::path& dir, const char* leaf) {
  return (dir / leaf).lexically_normal().string();
}

// The edges of the frame that the box (x, y, width, height) runs past, as "the right edge";
// empty when it lies inside. `wholly` tells whether nothing of it shows.
std::string EdgesPassed(int x, int y, int width, int height, int frame_width, int frame_height,
                        bool* wholly) {
  std::string edges;
  const auto add = [&edges](const char* edge) {
    // The first edge starts the phrase and later ones are chained to it, so a box at -5,-3 that
    // ends inside the frame gives "the left and the top" before the ending is added.
    edges += (edges.empty() ? "the " : " and the ") + std::string(edge);
  };
  if (x < 0) add("left");
  // A box that ends exactly at the frame's width still fits: in a frame 800 wide, x 780 with width
  // 20 passes and x 790 does not.
  if (x + width > frame_width) add("right");
  if (y < 0) add("top");
  if (y + height > frame_height) add("bottom");
  // The joining " and " tells whether two or more edges were added, which decides between "edge"
  // and "edges".
  if (!edges.empty()) edges += edges.find(" and ") == std::string::npos ? " edge" : " edges";
  *wholly = x >= frame_width || y >= frame_height || x + width <= 0 || y + height <= 0;
  return edges;
}

std::string FrameName(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + " screen";
}

// Returns an empty string when the whole picture shows, which the caller takes as no warning.
std::string PictureWarning(const PicturePlace& place, int width, int height) {
  bool wholly = false;
  const std::string edges =
      EdgesPassed(place.x, place.y, place.width, place.height, width, height, &wholly);
  if (edges.empty()) return std::string();
  const std::string where = "a picture drawn at " + std::to_string(place.x) + "," +
                            std::to_string(place.y) + " (" + std::to_string(place.width) + "x" +
                            std::to_string(place.height) + ")";
  return wholly ? where + " lies outside the " + FrameName(width, height) + ": it does not show"
                : where + " runs past " + edges + " of the " + FrameName(width, height) +
                      ": only part of it shows";
}

// Works as PictureWarning does, but quotes the text so that the player can tell which setting to
// shorten.
std::string TextWarning(const TextPlace& place, int width, int height) {
  bool wholly = false;
  const std::string edges =
      EdgesPassed(place.x, place.y, place.width, place.height, width, height, &wholly);
  if (edges.empty()) return std::string();
  return "the text \"" + place.text + "\" (" + std::to_string(place.width) + " pixels wide, from " +
         std::to_string(place.x) + "," + std::to_string(place.y) + ") " +
         (wholly ? "lies outside the " + FrameName(width, height) + ": it does not show"
                 : "runs past " + edges + " of the " + FrameName(width, height) +
                       ": part of it does not show; a shorter text fits");
}

// Whether the picture can be written, before the scene runs: the folder must exist and take a
// new file. The reason is the system's own.
std::string PictureFolderProblem(const fs::path& png, const fs::path& folder) {
  std::error_code error;
  // A path that ends in a separator has a folder but no file name.
  if (!png.has_filename()) return "it names no file";
  if (!fs::exists(folder, error)) return "the folder '" + folder.string() + "' does not exist";
  if (!fs::is_directory(folder, error)) return "'" + folder.string() + "' is not a folder";
  // Must be asked before the probe, which creates the file when it is missing.
  const bool existed = fs::exists(png, error);
  // Cleared so that a failure which sets no errno is not explained with an older error.
  errno = 0;
  // Append mode tests writing without emptying a picture that is already there.
  std::FILE* probe = std::fopen(png.string().c_str(), "ab");
  if (!probe) {
    const int reason = errno;
    return reason != 0 ? std::strerror(reason) : "it cannot be opened for writing";
  }
  std::fclose(probe);
  // Removes the probe's own empty file; an earlier picture stays until the new one is written over
  // it.
  if (!existed) fs::remove(png, error);
  return std::string();
}

// Builds the platform's file name for a mod, such as mod_enemy.dll for enemy on Windows. Finding
// the package layout and listing missing files both go through it, so they agree on the name.
std::string ModFileIn(const std::string& dir, const std::string& short_name) {
#ifdef _WIN32
  return Join(dir, ("mod_" + short_name + ".dll").c_str());
#else
  return Join(dir, ("mod_" + short_name + ".so").c_str());
#endif
}

}  // namespace

// Goes from the cheap checks to the costly run: the output path, the scene's text, its parsing,
// the run, the picture, then the warnings. Each failure returns at once with `error` filled and ok
// still false.
PreviewResult RenderPreview(const PreviewOptions& options) {
  PreviewResult result;
  std::error_code ignored;
  const fs::path png(options.png_file);
  // A bare file name has an empty parent path, which would fail the check that the folder exists,
  // so the current folder stands in for it.
  const fs::path png_folder = png.has_parent_path() ? png.parent_path() : fs::path(".");
  const std::string png_problem = PictureFolderProblem(png, png_folder);
  if (!png_problem.empty()) {
    result.error = "cannot write the picture '" + options.png_file + "': " + png_problem;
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
  // Pictures that the scene's own png lines write land in the same folder as the preview.
  run.out_dir = png_folder.string();
  std::ostringstream log;
  // Receives the renderer from the run, so that its canvas and its lists of drawn items can still
  // be read afterwards.
  std::unique_ptr<Renderer> renderer;
  const RunResult ran = RunScenario(scene, run, log, &renderer);
  // Taken before the result is checked, so a failed run still hands back the events logged up to
  // that point.
  result.log = log.str();
  if (!ran.ok) {
    // An error without a positive line number belongs to no line of the scene, so its message is
    // shown without a place.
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
  // BeginFrame empties this list and the one for texts, so the warnings concern the same last
  // frame as the saved picture, not the whole run.
  for (const PicturePlace& place : renderer->pictures_drawn()) {
    const std::string warning = PictureWarning(place, canvas.width(), canvas.height());
    if (!warning.empty()) result.warnings.push_back(warning);
  }
  for (const TextPlace& place : renderer->texts_drawn()) {
    const std::string warning = TextWarning(place, canvas.width(), canvas.height());
    if (!warning.empty()) result.warnings.push_back(warning);
  }
  // Set last; warnings do not make the preview fail.
  result.ok = true;
  return result;
}

// Chooses between the two layouts by what exists on disk. For a program in b/bin with neither mods
// nor preview beside it, but with the scene in b/package and the first mod in b/bin, the root
// becomes b/package.
PreviewOptions PackagedPreviewOptions(const std::string& program_dir) {
  const fs::path program(program_dir);
  std::error_code ignored;
  // The release package holds the DLLs in mods\ beside the program; a build tree has them
  // next to the program and the package's other files in <build>/package. Anything else (a
  // copy of the program on its own) is measured against the package.
  const bool build_tree =
      !fs::exists(program / "mods", ignored) && !fs::exists(program / "preview", ignored) &&
      fs::is_regular_file(program / ".." / "package" / "preview" / "scene.scn", ignored) &&
      fs::is_regular_file(ModFileIn(program.string(), ModShortNames().front()), ignored);
  const bool release = !build_tree;
  const fs::path root = release ? program : program / ".." / "package";
  PreviewOptions options;
  options.settings_dir = Join(program, "settings");
  // A build tree has its mods in the program's own folder, so this does not follow `root` as the
  // game, font and scene paths do.
  options.mods_dir = release ? Join(program, "mods") : program.lexically_normal().string();
  options.game_dir = root.lexically_normal().string();
  options.font_file = Join(root / "preview", "font.ttf");
  options.scene_file = Join(root / "preview", "scene.scn");
  return options;
}

// Lists the scene and the font first, then the mods in the order of ModShortNames; an empty list
// means that all of them were found.
std::vector<std::string> MissingPreviewFiles(const PreviewOptions& options) {
  std::vector<std::string> missing;
  std::error_code ignored;
  for (const std::string& file : {options.scene_file, options.font_file}) {
    // A folder of that name, or a path that cannot be examined, counts as missing too.
    if (!fs::is_regular_file(file, ignored)) missing.push_back(file);
  }
  for (const std::string& mod : ModShortNames()) {
    const std::string file = ModFileIn(options.mods_dir, mod);
    if (!fs::is_regular_file(file, ignored)) missing.push_back(file);
  }
  return missing;
}

}  // namespace modsim
