// vornik-check --preview: the tool's own preview step on a player's folder. It finds the scene,
// font and mods the way the packaged program does (here: the build tree next to the test),
// prints the check's own report first, plays the scene on the first map the player lists, and
// the written picture shows the player's enemy colour inside the enemy's name and the warning
// picture at the player's position.
#include <gtest/gtest.h>
#include <modtest/modtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <loader/loader.h>

#include "checks.h"
#include "fake_console.h"
#include "fixture_folder.h"
#include "output.h"
#include "preview_command.h"
#include "preview_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace preview_picture;
using check_test::FakeConsole;
using check_test::Unwrapped;

constexpr std::uint32_t kPlayersEnemyColour = 0xFF00C0FF;

std::string PicturePath(const modtest::SettingsFolder& folder) {
  return folder.dir() + "-preview.png";
}

// The preview as the program runs it, from the build tree beside the test.
int Preview(const std::string& png, const std::string& folder, FakeConsole& console,
            const std::string& program_dir = loader::ExecutableDir()) {
  return check::RunPreview(png, check::CheckFolder(folder), program_dir, console);
}

TEST(PreviewCommand, ShowsThePlayersColourAndWarningOnTheFirstListedMap) {
  modtest::SettingsFolder folder;
  // Blanks inside the name are dropped by the mod: the map it is active on is "HollowRoad".
  folder.Write("vornik.mod.enemy",
               "maps = Hollow Road\nenemy_color = FF00C0FF\nwarning_x = 1000\n"
               "warning_y = 700\n");
  const std::string png = PicturePath(folder);
  FakeConsole console;
  // The other three files are missing: the check's warnings, so status 1.
  ASSERT_EQ(Preview(png, folder.dir(), console), 1) << console.all;
  EXPECT_NE(console.out.find("entered the map \"HollowRoad\""), std::string::npos) << console.out;
  const Picture picture = Decode(png);
  std::filesystem::remove(png);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_TRUE(picture.BoxHas(kMoranaName, kPlayersEnemyColour));
  EXPECT_EQ(picture.At(1000 + 10, 700 + 24), kWarningFill);
  EXPECT_NE(picture.At(32 + 10, 32 + 24), kWarningFill);
}

TEST(PreviewCommand, WithNoMapListedTheModStaysInactive) {
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.enemy", "enemy_color = FF00C0FF\n");
  const std::string png = PicturePath(folder);
  FakeConsole console;
  Preview(png, folder.dir(), console);
  EXPECT_NE(console.out.find("no map is listed"), std::string::npos) << console.out;
  const Picture picture = Decode(png);
  std::filesystem::remove(png);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_FALSE(picture.BoxHas(kMoranaName, kPlayersEnemyColour));
  EXPECT_NE(picture.At(32 + 10, 32 + 24), kWarningFill);
}

TEST(PreviewCommand, PrintsTheChecksFindingsAndItsExitStatus) {
  // Every file present and clean: 0. One warning in the folder: the preview's status is 1 and
  // its output begins with the very report the check prints.
  const struct {
    const char* enemy;
    int status;
  } cases[] = {
      {"maps=Arena\n", 0},
      {"maps=Arena\nenemy_color=FF0000\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enemy);
    modtest::SettingsFolder folder;
    folder.Write("vornik.mod.clock", "%H:%M\n");
    folder.Write("vornik.mod.enemy", c.enemy);
    folder.Write("vornik.mod.power", "{:power:}\n");
    folder.Write("vornik.mod.social", "btnForum=https://example.org/\n");
    check_test::WriteOtherModsPackageFiles(folder);
    const check::Report report = check::CheckFolder(folder.dir());
    FakeConsole console;
    EXPECT_EQ(check::RunPreview(PicturePath(folder), report, loader::ExecutableDir(), console),
              c.status)
        << console.all;
    EXPECT_EQ(console.out.rfind(check::FormatText(report), 0), 0u) << console.out;
    EXPECT_TRUE(std::filesystem::remove(PicturePath(folder)));
  }
}

TEST(PreviewCommand, TextOrPictureOffTheScreenIsAWarning) {
  const struct {
    const char* what;
    const char* clock;
    const char* enemy;
    const char* warning;  // part of the printed warning; "" for none
  } cases[] = {
      {"a short clock", "%H:%M:%S\n", "maps=Arena\n", ""},
      // The player README's own example: "Tuesday, February 23, 2027 14:05:36" is 252 pixels
      // wide, centred on the minimap's clock label near the right edge.
      {"the README's %#c", "%#c\n", "maps=Arena\n", "runs past the right edge"},
      {"a warning picture that shows in part", "%H:%M\n",
       "maps=Arena\nwarning_x=1900\nwarning_y=1070\n",
       "a picture drawn at 1900,1070 (32x32) runs past the right and the bottom edges"},
      {"a warning picture beyond the screen", "%H:%M\n", "maps=Arena\nwarning_x=3000\n",
       "lies outside the 1920x1080 screen: it does not show"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    modtest::SettingsFolder folder;
    folder.Write("vornik.mod.clock", c.clock);
    folder.Write("vornik.mod.enemy", c.enemy);
    folder.Write("vornik.mod.power", "{:power:}\n");
    folder.Write("vornik.mod.social", "btnForum=https://example.org/\n");
    check_test::WriteOtherModsPackageFiles(folder);
    const check::Report report = check::CheckFolder(folder.dir());
    FakeConsole console;
    const int status =
        check::RunPreview(PicturePath(folder), report, loader::ExecutableDir(), console);
    std::filesystem::remove(PicturePath(folder));
    const std::string preview_part = Unwrapped(console.out.substr(console.out.find("\npreview:")));
    if (*c.warning == '\0') {
      EXPECT_EQ(preview_part.find("warning:"), std::string::npos) << preview_part;
      continue;
    }
    EXPECT_NE(preview_part.find(c.warning), std::string::npos) << preview_part;
    EXPECT_EQ(status, 1);
  }
}

TEST(PreviewCommand, MapNameThatNoMapHasIsNamed) {
  // The mod splits maps= at commas only: the preview enters the whole text as one map name,
  // and says so.
  const struct {
    const char* maps;
    const char* entered;
    bool named_as_no_map;
  } cases[] = {
      {"maps=Arena;Forest\n", "entered the map \"Arena;Forest\"", true},
      {"maps=Arena|Forest\n", "entered the map \"Arena|Forest\"", true},
      {"maps=\"Arena\", \"Forest\"\n", "entered the map \"\"Arena\"\"", true},
      {"maps=Arena,Forest\n", "entered the map \"Arena\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maps);
    modtest::SettingsFolder folder;
    folder.Write("vornik.mod.enemy", c.maps);
    FakeConsole console;
    Preview(PicturePath(folder), folder.dir(), console);
    std::filesystem::remove(PicturePath(folder));
    console.out = Unwrapped(console.out);
    EXPECT_NE(console.out.find(c.entered), std::string::npos) << console.out;
    EXPECT_EQ(console.out.find("No map of the game has that name") != std::string::npos,
              c.named_as_no_map)
        << console.out;
  }
}

// A copy of the program in a folder of its own, with some of the package beside it.
struct Layout {
  const char* what;
  bool mods, scene, font;
  const char* missing;  // part of the message
};

TEST(PreviewCommand, MissingPiecesOfThePackageAreNamed) {
  const fs::path build = loader::ExecutableDir();
  const fs::path build_package = build / ".." / "package";
  const Layout layouts[] = {
      {"the program alone", false, false, false, "scene.scn"},
      {"no mods", false, true, true, "mod_clock"},
      {"no font", true, true, false, "font.ttf"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    modtest::SettingsFolder settings, place;
    const fs::path program = fs::path(place.dir() + "-program");
    fs::create_directories(program / "preview");
    if (layout.mods) {
      fs::create_directories(program / "mods");
      for (const auto& entry : fs::directory_iterator(build)) {
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        if (name.rfind("mod_", 0) == 0 && (ext == ".dll" || ext == ".so")) {
          fs::copy_file(entry.path(), program / "mods" / name);
        }
      }
    }
    if (layout.scene)
      fs::copy_file(build_package / "preview" / "scene.scn", program / "preview" / "scene.scn");
    if (layout.font)
      fs::copy_file(build_package / "preview" / "font.ttf", program / "preview" / "font.ttf");
    FakeConsole console;
    EXPECT_EQ(Preview(PicturePath(settings), settings.dir(), console, program.string()), 2);
    EXPECT_NE(console.err.find(layout.missing), std::string::npos) << console.err;
    EXPECT_NE(console.err.find(program.string()), std::string::npos) << console.err;
    EXPECT_NE(Unwrapped(console.err).find("package as it was unpacked"), std::string::npos)
        << console.err;
    EXPECT_EQ(console.err.find("LoadLibrary"), std::string::npos) << console.err;
    EXPECT_EQ(
        console.err.find("package" + std::string(1, fs::path::preferred_separator) + "preview"),
        std::string::npos)
        << "a build-tree path: " << console.err;
    EXPECT_FALSE(fs::exists(PicturePath(settings)));
    fs::remove_all(program);
  }
}

TEST(PreviewCommand, OutputFolderThatCannotTakeThePictureIsNamedWithTheReason) {
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.enemy", "maps=Arena\n");
  const std::string file = folder.dir() + "-a-file";
  std::ofstream(file) << "x";
  const struct {
    std::string png;
    const char* reason;
  } cases[] = {
      {folder.dir() + "-nowhere/p.png", "does not exist"},
      {file + "/p.png", "is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.png);
    FakeConsole console;
    EXPECT_EQ(Preview(c.png, folder.dir(), console), 2);
    EXPECT_NE(console.err.find("cannot write the picture"), std::string::npos) << console.err;
    EXPECT_NE(Unwrapped(console.err).find(c.reason), std::string::npos) << console.err;
  }
  fs::remove(file);
}

TEST(PreviewCommand, FolderThatCannotBeReadGivesStatusTwo) {
  modtest::SettingsFolder folder;
  FakeConsole console;
  EXPECT_EQ(Preview(folder.dir() + "-preview.png", folder.dir() + "/nowhere", console), 2);
  EXPECT_FALSE(std::filesystem::exists(folder.dir() + "-preview.png"));
}

TEST(PreviewCommand, WritesOnlyAPictureName) {
  // A settings file named where the picture goes is left as it is.
  modtest::SettingsFolder folder;
  const std::string settings = "maps = Arena\n";
  folder.Write("vornik.mod.enemy", settings);
  const std::string settings_file = folder.SettingsPath("vornik.mod.enemy");
  FakeConsole console;
  EXPECT_EQ(Preview(settings_file, folder.dir(), console), 2);
  std::ifstream in(settings_file, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, settings);
  const std::string upper = folder.dir() + "-preview.PNG";
  EXPECT_NE(Preview(upper, folder.dir(), console), 2);
  EXPECT_TRUE(std::filesystem::remove(upper));
}

}  // namespace

// The plain check plays the packaged preview too: a clock text past the screen's edge is a
// warning there, with status 1, and a clock that fits says nothing.
TEST(PlainCheck, WarnsOfATextPastTheScreensEdge) {
  const struct {
    const char* format;
    bool past_the_edge;
  } cases[] = {{"%#c", true}, {"%H:%M", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    modtest::SettingsFolder folder;
    folder.Write("vornik.mod.clock", std::string(c.format) + "\n");
    check::Report report = check::CheckFolder(folder.dir());
    check::AddScreenEdgeFindings(report, loader::ExecutableDir());
    bool warned = false;
    for (const check::Finding& f : report.findings) {
      warned = warned || (f.kind == check::FindingKind::kPastScreenEdge &&
                          f.text.find("runs past the right edge") != std::string::npos);
    }
    EXPECT_EQ(warned, c.past_the_edge) << check::FormatText(report);
  }
}
