// The settings preview: the packaged scene played with the built mods on a settings folder read
// in place. The written PNG is decoded and read where the scene puts the characters, so each
// case shows what the player's own values did to the picture.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "preview.h"
#include "preview_picture.h"
#include "runner.h"
#include "scenario.h"

#ifdef _WIN32
#include <process.h>
// The Windows runtime offers the process id under this name, so the code below can use one
// spelling.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace preview_picture;

// Binary mode keeps CRLF as it is. A file that cannot be opened gives an empty string and no
// error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder of the test's own under the temporary folder, removed with what it holds.
class TempRoot {
 public:
  TempRoot() {
    static unsigned counter = 0;
    // The process id separates test programs running at the same time, the counter separates
    // folders within one program.
    path_ = fs::temp_directory_path() /
            ("preview-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    // A stopped earlier run with the same process id may have left its folder behind.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempRoot() {
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, which matters in a
    // destructor.
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes a settings file where the mods look for it: "<dir>\<name>.cfg" as they format it (on
// Linux a file of that name beside the folder, on Windows inside it).
void WriteSettings(const std::string& dir, const std::string& mod_name, const std::string& text) {
  // On Linux the backslash is part of the file name, so the file lands in the test's root folder
  // and is still removed with it. Binary mode keeps the line ends of the CRLF case.
  std::ofstream out(dir + "\\" + mod_name + ".cfg", std::ios::binary | std::ios::trunc);
  out << text;
}

// Every file under `root` with its content.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  // A map is ordered by path, so two snapshots compare equal whatever order the folder is read in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Only regular files are kept, so a new empty folder would not show as a difference.
    if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path());
  }
  return files;
}

// The build tree's options, with a settings folder and a picture inside `root`.
modsim::PreviewOptions BuildOptions(const TempRoot& root) {
  // Mods, scene and font come from the build folder; only what a test writes or reads as the
  // player's is moved into `root`.
  modsim::PreviewOptions options = modsim::PackagedPreviewOptions(modsim::ExecutableDir());
  options.settings_dir = (root.path() / "settings").string();
  fs::create_directories(options.settings_dir);
  options.png_file = (root.path() / "out" / "preview.png").string();
  // The preview does not create the picture's folder but reports a missing one as an error, so it
  // has to exist beforehand.
  fs::create_directories(root.path() / "out");
  return options;
}

// `names_coloured` also decides whether the circles are expected, since both follow from the map
// being listed by the player.
struct PreviewCase {
  const char* what;
  const char* enemy;  // mod_enemy's file
  const char* power;  // mod_power's file
  const char* map;    // the map the caller names
  bool names_coloured;
  int warning_x, warning_y;  // where the warning must be; -1: nowhere
  const char* label;         // a power label the log must show
};

// The second case leaves the warning position out and so expects the default 32,32; its map name
// stands right before a CRLF, so a kept carriage return would stop "Second" from matching. In the
// third case the power label still appears, because the map list belongs to mod_enemy alone. The
// last one lists the map but switches the warning off.
const PreviewCase kCases[] = {
    {"the player's colours and warning position",
     "maps=Arena,Other\nenemy_color=FF00C0FF\nfriend_color=FFFF00FF\nwarning_x=1000\n"
     "warning_y=700\n",
     "Power {:power:}\n", "Arena", true, 1000, 700, "Power 2475"},
    {"any listed map, with CRLF lines",
     "maps=Other,Second\r\nenemy_color=FF00C0FF\r\n"
     "friend_color=FFFF00FF\r\n",
     "[{:power:}]\r\n", "Second", true, 32, 32, "[1890]"},
    {"a map the player does not list: names and warning left alone",
     "maps=Other\nenemy_color=FF00C0FF\nfriend_color=FFFF00FF\nwarning_x=1000\nwarning_y=700\n",
     "{:power:}\n", "Arena", false, -1, -1, "text=\"1520\""},
    {"no caller's map: the scene's own",
     "maps=Arena\nenemy_color=FF00C0FF\n"
     "friend_color=FFFF00FF\nwarning_show=false\n",
     "Power {:power:}\n", "", true, -1, -1, "Power 1310"},
};

class PreviewCaseTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewCaseTest, PictureShowsWhatTheModsMadeOfTheSettings) {
  const PreviewCase& c = GetParam();
  TempRoot root;
  modsim::PreviewOptions options = BuildOptions(root);
  WriteSettings(options.settings_dir, "vornik.mod.enemy", c.enemy);
  WriteSettings(options.settings_dir, "vornik.mod.power", c.power);
  options.map_name = c.map;
  fs::create_directories(root.path() / "out");
  // Taken after the settings are written and before the preview runs, so any difference comes from
  // the preview itself.
  const auto before = Snapshot(root.path());

  const modsim::PreviewResult result = modsim::RenderPreview(options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
  EXPECT_NE(result.log.find(c.label), std::string::npos) << c.label;

  // The player's files are read, never written; the picture is the only new file.
  auto after = Snapshot(root.path());
  // Erasing exactly one entry proves that the picture was written, and takes it out so that the
  // rest can be compared with the earlier state.
  ASSERT_EQ(after.erase(options.png_file), 1u);
  EXPECT_EQ(after, before);

  const Picture picture = Decode(options.png_file);
  ASSERT_EQ(picture.width, 1920);
  ASSERT_EQ(picture.height, 1080);
  EXPECT_EQ(result.width, 1920);
  EXPECT_EQ(result.height, 1080);
  // Comparing with the flag checks both directions: the colour must be present on a listed map and
  // absent on another.
  EXPECT_EQ(picture.BoxHas(kMoranaName, 0xFF00C0FF), c.names_coloured);
  EXPECT_EQ(picture.BoxHas(kZmeyName, 0xFF00C0FF), c.names_coloured);
  EXPECT_EQ(picture.BoxHas(kBorislavName, 0xFFFF00FF), c.names_coloured);
  // Holds in every case: a friend's name never takes the enemy colour.
  EXPECT_FALSE(picture.BoxHas(kBorislavName, 0xFF00C0FF));
  // The circles: ring's lower edge below the feet, Morana (1090, 500), Borislav (830, 570).
  EXPECT_EQ(picture.At(1090, 508) == kHostileCircle, c.names_coloured);
  // Eight pixels below the feet lies on the ring. The circle keeps its own fixed colour although
  // the settings change the name colours.
  EXPECT_EQ(picture.At(830, 578) == kFriendlyCircle, c.names_coloured);
  if (c.warning_x >= 0) {
    // The point 10 right and 24 down from the picture's corner lies inside the yellow of the
    // triangle.
    EXPECT_EQ(picture.At(c.warning_x + 10, c.warning_y + 24), kWarningFill);
  }
  // Each known position is checked for being empty unless the case expects the warning there. With
  // -1 both checks run, so neither the default place nor the configured one may show it.
  if (c.warning_x != 32) {
    EXPECT_NE(picture.At(32 + 10, 32 + 24), kWarningFill);
  }
  if (c.warning_x != 1000) {
    EXPECT_NE(picture.At(1000 + 10, 700 + 24), kWarningFill);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, PreviewCaseTest, ::testing::ValuesIn(kCases));

TEST(PreviewTest, MissingFilesGiveTheDefaultsPicture) {
  // The package's example files for mod_enemy and mod_power hold the built-in defaults written
  // out: without any file the picture is the same, pixel for pixel.
  TempRoot empty_root, defaults_root;
  modsim::PreviewOptions empty = BuildOptions(empty_root);
  modsim::PreviewOptions defaults = BuildOptions(defaults_root);
  for (const char* name : {"vornik.mod.enemy", "vornik.mod.power"}) {
    // These are the only settings files in the second folder; the first stays empty.
    WriteSettings(
        defaults.settings_dir, name,
        ReadFile(fs::path(MODSIM_PACKAGE_SOURCE_DIR) / "settings" / (std::string(name) + ".cfg")));
  }
  empty.map_name = defaults.map_name = "Arena";
  const modsim::PreviewResult from_empty = modsim::RenderPreview(empty);
  const modsim::PreviewResult from_defaults = modsim::RenderPreview(defaults);
  ASSERT_TRUE(from_empty.ok) << from_empty.error;
  ASSERT_TRUE(from_defaults.ok) << from_defaults.error;
  const Picture a = Decode(empty.png_file), b = Decode(defaults.png_file);
  // Two pictures that failed to decode would both be empty and compare equal, so one has to be
  // shown to hold pixels first.
  ASSERT_FALSE(a.pixels.empty());
  EXPECT_TRUE(a.pixels == b.pixels);
  // No map listed by default: mod_enemy leaves every name white and shows no warning; the
  // power label is the bare number.
  EXPECT_FALSE(a.BoxHas(kMoranaName, kDefaultEnemyColour));
  EXPECT_NE(a.At(32 + 10, 32 + 24), kWarningFill);
  // The quotes belong to the searched text, so a label with anything before or after the number
  // would not match.
  EXPECT_NE(from_empty.log.find("text=\"2475\""), std::string::npos);
}

TEST(PreviewTest, WhatRunsPastTheScreensEdgeIsAWarning) {
  // The first case ends exactly at the edges, 1888 + 32 = 1920 and 1048 + 32 = 1080, and must give
  // no warning. The others lie fully outside, cross two edges at once, or start left of zero.
  const struct {
    const char* enemy;
    const char* clock;
    const char* warning;  // the one warning; "" for none
  } cases[] = {
      {"maps=Arena\nwarning_x=1888\nwarning_y=1048\n", "%H:%M:%S\n", ""},
      {"maps=Arena\nwarning_x=3000\n", "%H:%M:%S\n",
       "a picture drawn at 3000,32 (32x32) lies outside the 1920x1080 screen: it does not show"},
      {"maps=Arena\nwarning_x=1900\nwarning_y=1070\n", "%H:%M:%S\n",
       "a picture drawn at 1900,1070 (32x32) runs past the right and the bottom edges of the "
       "1920x1080 screen: only part of it shows"},
      {"maps=Arena\nwarning_x=-8\n", "%H:%M:%S\n",
       "a picture drawn at -8,32 (32x32) runs past the left edge of the 1920x1080 screen: only "
       "part of it shows"},
      // Centred on the minimap's clock label (x 1775, 120 wide): 37 characters of 7 pixels
      // reach 1775 + 60 + 130 = 1965.
      {"maps=Arena\n", "Server time %Y-%m-%d %H:%M:%S UTC+0\n",
       " UTC+0\" (259 pixels wide, from 1706,162) runs past the right edge of the 1920x1080 "
       "screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enemy);
    SCOPED_TRACE(c.clock);
    TempRoot root;
    modsim::PreviewOptions options = BuildOptions(root);
    WriteSettings(options.settings_dir, "vornik.mod.enemy", c.enemy);
    WriteSettings(options.settings_dir, "vornik.mod.clock", c.clock);
    options.map_name = "Arena";
    const modsim::PreviewResult result = modsim::RenderPreview(options);
    ASSERT_TRUE(result.ok) << result.error;
    if (*c.warning == '\0') {
      EXPECT_TRUE(result.warnings.empty()) << testing::PrintToString(result.warnings);
      continue;
    }
    // Exactly one: a picture that crosses two edges is reported in a single warning.
    ASSERT_EQ(result.warnings.size(), 1u) << testing::PrintToString(result.warnings);
    // Only part of the message is compared. For the clock text that part begins after the time,
    // which differs from run to run.
    EXPECT_NE(result.warnings[0].find(c.warning), std::string::npos) << result.warnings[0];
  }
}

// `spoil` receives options that are valid and breaks one of them, creating files under `root`
// where the case needs them. A plain function pointer is enough because the lambdas capture
// nothing.
struct BadPath {
  const char* what;
  void (*spoil)(modsim::PreviewOptions&, const fs::path& root);
  const char* error;  // part of the message
};

const BadPath kBadPaths[] = {
    {"no settings folder",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.settings_dir = (root / "nowhere").string();
     },
     "cannot read the settings folder"},
    {"a file as the settings folder",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.settings_dir = (root / "file").string();
       // The temporary stream is closed at the end of the statement, so the file is complete
       // before the preview looks at it.
       std::ofstream(root / "file") << "x";
     },
     "cannot read the settings folder"},
    {"no scene",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.scene_file = (root / "none.scn").string();
     },
     "cannot read the preview scene"},
    {"a scene with a settings line",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.scene_file = (root / "bad.scn").string();
       std::ofstream(root / "bad.scn") << "settings enemy \"maps=Arena\"\nstart enemy\n";
     },
     "bad.scn:1: 'settings' lines cannot be used with a given settings folder"},
    {"no font",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.font_file = (root / "none.ttf").string();
     },
     "cannot read the font"},
    {"no mods",
     [](modsim::PreviewOptions& o, const fs::path& root) { o.mods_dir = (root / "none").string(); },
     "cannot load mod 'clock'"},
    {"a picture in a missing folder",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       // This entry and the next use the same path: one checks the start of the message, the other
       // the reason given in it.
       o.png_file = (root / "none" / "p.png").string();
     },
     "cannot write the picture"},
    {"the reason: no such folder",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       o.png_file = (root / "none" / "p.png").string();
     },
     "none' does not exist"},
    {"the reason: a file where the folder should be",
     [](modsim::PreviewOptions& o, const fs::path& root) {
       // A regular file takes the place of the parent folder, so the path exists but cannot hold
       // the picture.
       std::ofstream(root / "file") << "x";
       o.png_file = (root / "file" / "p.png").string();
     },
     "file' is not a folder"},
};

TEST(PreviewTest, BadPathsAreReportedNotCrashed) {
  for (const BadPath& bad : kBadPaths) {
    SCOPED_TRACE(bad.what);
    TempRoot root;
    modsim::PreviewOptions options = BuildOptions(root);
    bad.spoil(options, root.path());
    const modsim::PreviewResult result = modsim::RenderPreview(options);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(bad.error), std::string::npos) << result.error;
    // This is the place set by BuildOptions; the cases that move `png_file` pass here anyway, as
    // nothing is written to the old place.
    EXPECT_FALSE(fs::exists(root.path() / "out" / "preview.png"));
    // Every bad path, even that of the picture, has to be found before the first mod is started.
    EXPECT_EQ(result.log.find("modsim: started"), std::string::npos);
  }
}

TEST(PreviewTest, ReleaseLayoutIsFoundBesideTheProgram) {
  // The package's shape: the program's folder with mods\, texture\, preview\ and settings\.
  TempRoot root;
  const fs::path program = root.path() / "vornik-mods";
  fs::create_directories(program / "mods");
  for (const auto& entry : fs::directory_iterator(modsim::ExecutableDir())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    // Finding the prefix at position 0 keeps out the test programs and other libraries in the
    // build folder; the two extensions cover Windows and Linux.
    if (name.rfind("mod_", 0) == 0 && (ext == ".dll" || ext == ".so")) {
      fs::copy_file(entry.path(), program / "mods" / name);
    }
  }
  const fs::path build_package = fs::path(modsim::ExecutableDir()) / ".." / "package";
  fs::copy(build_package / "texture", program / "texture", fs::copy_options::recursive);
  fs::copy(build_package / "preview", program / "preview", fs::copy_options::recursive);
  // Stays empty for now, but it has to exist, since a missing settings folder is an error.
  fs::create_directories(program / "settings");

  modsim::PreviewOptions options = modsim::PackagedPreviewOptions(program.string());
  // Both sides are compared as normalized paths, so the spelling of separators or dots does not
  // matter.
  EXPECT_EQ(fs::path(options.mods_dir), (program / "mods").lexically_normal());
  EXPECT_EQ(fs::path(options.settings_dir), (program / "settings").lexically_normal());
  // Only the x position is given, so y falls back to 32, and the enemy colour is the default one;
  // the last two checks read the picture accordingly.
  WriteSettings(options.settings_dir, "vornik.mod.enemy", "maps=Arena\nwarning_x=600\n");
  options.map_name = "Arena";
  // Outside the program's folder, directly in `root`, which already exists.
  options.png_file = (root.path() / "preview.png").string();
  const modsim::PreviewResult result = modsim::RenderPreview(options);
  ASSERT_TRUE(result.ok) << result.error;
  const Picture picture = Decode(options.png_file);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_TRUE(picture.BoxHas(kMoranaName, kDefaultEnemyColour));
  EXPECT_EQ(picture.At(600 + 10, 32 + 24), kWarningFill);
}

}  // namespace
