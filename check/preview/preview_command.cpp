/*
 * Renders the demo scene with the settings of a checked folder, in two ways. RunPreview keeps the
 * picture and reports to the console, while AddScreenEdgeFindings deletes it and keeps just its
 * warnings, as findings in the report. Both start from the packaged options, stop when a package
 * file is missing, and then set the settings folder, the picture's name and the map before
 * rendering. The map comes from FirstListedMap, so both play the scene on the same one.
 */
#include "preview_command.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

#include <preview.h>

#include "advice.h"
#include "checks.h"
#include "display_text.h"
#include "enemy_settings.h"
#include "file_trace.h"
#include "modframe/text.h"
#include "output.h"
#include "printable.h"

namespace check {

namespace {

// Only a name ending in ".png" is written, so that a slip on the command line (a settings file
// named where the picture goes) cannot overwrite the player's files.
bool NamesAPicture(const std::string& name) {
  // Without this, `size() - 4` would wrap around for a short name and substr would throw.
  if (name.size() < 4) return false;
  std::string ending = name.substr(name.size() - 4);
  // Only the copied ending is lowered: "Shot.PNG" passes, and the picture keeps the name as typed.
  modframe::LowerAsciiLetters(ending);
  return ending == ".png";
}

#ifdef _WIN32
constexpr char kPackageLayout[] =
    "The preview needs the package as it was unpacked: beside vornik-check.exe the folders "
    "mods\\ (the mod DLLs), preview\\ (scene.scn and font.ttf), texture\\ and settings\\. "
    "Unpack the whole zip again and run vornik-check.exe from its folder.";
#else
constexpr char kPackageLayout[] =
    "The preview needs the package as it was unpacked: beside vornik-check the folders mods/ "
    "(the mod libraries), preview/ (scene.scn and font.ttf), texture/ and settings/.";
#endif

// "maps=": mod_enemy's list of the maps it is active on, as its declaration names it.
std::string MapsLine() {
  // The key is found by the field it fills, not by its spelling, so the messages follow the
  // declaration if the key is renamed.
  for (const modframe::Key<enemy::EnemySettings>& key : enemy::kSettingsFile) {
    if (key.list == &enemy::EnemySettings::maps) return std::string(key.name) + "=";
  }
  return std::string();
}

std::string MapLine(const std::string& map) {
  const std::string maps = MapsLine();
  if (map.empty()) {
    return "map: no map is listed in " + maps + ": mod_enemy stays inactive in the picture\n";
  }
  std::string line = "the scene entered the map " + ControlsEscaped(Quoted(map)) +
                     ": that is the first name mod_enemy reads from " + maps;
  if (LooksLikeSeveralEntries(map)) {
    line += ". No map of the game has that name: mod_enemy splits " + maps +
            " at commas only, so in the game it is active on no map of this list";
  }
  return Wrapped("map: ", line);
}

}  // namespace

// Reads the list through mod_enemy's own path rule and key table. Empty when the path is not
// usable or no entry has a name; MapLine words that case separately.
std::string FirstListedMap(const std::string& folder) {
  const SettingsPath path = PathFor(enemy::kModName, enemy::kSettingsPathRule, folder);
  if (!path.usable) return std::string();
  for (const std::string& map :
       modframe::ReadKeyValueFile(enemy::kSettingsFile, path.path.c_str(), enemy::EnemySettings{})
           .maps) {
    // Empty entries are passed over: a list of "" and "a" gives "a".
    if (!map.empty()) return map;
  }
  return std::string();
}

// An extra to the plain check: when the folder is unreadable, the package incomplete or the
// rendering fails, it returns silently and leaves the report as it was. Call it before the report
// is formatted, or its warnings are not shown.
void AddScreenEdgeFindings(Report& report, const std::string& program_dir) {
  if (!report.readable) return;
  modsim::PreviewOptions options = modsim::PackagedPreviewOptions(program_dir);
  if (!modsim::MissingPreviewFiles(options).empty()) return;
  std::error_code error;
  const std::filesystem::path picture =
      std::filesystem::temp_directory_path(error) /
      ("vornik-check-" + std::to_string(std::hash<std::string>{}(report.folder)) + ".png");
  // On failure temp_directory_path gives an empty path, and the picture would land in the current
  // folder.
  if (error) return;
  options.settings_dir = report.folder;
  options.png_file = picture.string();
  options.map_name = FirstListedMap(report.folder);
  const modsim::PreviewResult result = modsim::RenderPreview(options);
  // Removed before the result is looked at, so that a failed rendering leaves no picture behind
  // either. An error in removing it is ignored.
  std::filesystem::remove(picture, error);
  if (!result.ok) return;
  for (const std::string& warning : result.warnings) {
    report.findings.push_back(Finding(
        Level::kWarning, FindingKind::kPastScreenEdge, 0,
        "in the game, " + GameText(warning) + " (vornik-check --preview shows the picture)"));
  }
}

// The name is checked before anything is printed or rendered. The report then goes out ahead of
// the package check and the rendering, so the player has it even when no picture can be made.
int RunPreview(const std::string& png, const Report& report, const std::string& program_dir,
               Console& console) {
  if (!NamesAPicture(png)) {
    console.Err(
        "vornik-check: --preview: the picture's name must end in .png: " + DisplayText(png) + "\n");
    return 2;
  }
  console.Out(FormatText(report));
  // FormatText has already printed why the folder cannot be read.
  if (!report.readable) return ExitStatus(report);

  modsim::PreviewOptions options = modsim::PackagedPreviewOptions(program_dir);
  const std::vector<std::string> missing = modsim::MissingPreviewFiles(options);
  if (!missing.empty()) {
    std::string text = "\nvornik-check: --preview: cannot make the picture: missing";
    for (const std::string& file : missing) text += "\n  " + DisplayText(file);
    console.Err(text + "\n" + Wrapped("", kPackageLayout));
    return 2;
  }
  options.settings_dir = report.folder;
  options.png_file = png;
  // mod_enemy acts only on the maps its file lists, so the scene plays on the first of them,
  // as the mod itself reads the list. With none listed the picture shows the mod inactive.
  options.map_name = FirstListedMap(report.folder);
  const modsim::PreviewResult result = modsim::RenderPreview(options);
  if (!result.ok) {
    console.Err("\n" + Wrapped("vornik-check: --preview: ", DisplayText(result.error)));
    return 2;
  }
  std::string out = "\npreview:\n" + MapLine(options.map_name);
  for (const std::string& warning : result.warnings) {
    // The simulator's words are ASCII; a text it names is the game's bytes.
    out += Wrapped("warning: ", ControlsEscaped(GameText(warning)));
  }
  out += "wrote " + DisplayText(png) + " (" + std::to_string(result.width) + "x" +
         std::to_string(result.height) + ")\n";
  console.Out(out);
  // The worse of the two counts: a check status of 0 with one picture warning returns 1, and a
  // higher check status is never lowered.
  return std::max(ExitStatus(report), result.warnings.empty() ? 0 : 1);
}

}  // namespace check
