// vornik-check --preview: the tool's own preview step on a player's folder. It finds the scene,
// font and mods the way the packaged program does (here: the build tree next to the test),
// plays the scene on the first map the player lists, and the written picture shows the player's
// enemy colour inside the enemy's name and the warning picture at the player's position.
#include <gtest/gtest.h>
#include <modtest/modtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "preview_command.h"
#include "preview_picture.h"

namespace {

using namespace preview_picture;

constexpr std::uint32_t kPlayersEnemyColour = 0xFF00C0FF;

std::string PicturePath(const modtest::SettingsFolder& folder) {
  return folder.dir() + "-preview.png";
}

TEST(PreviewCommand, ShowsThePlayersColourAndWarningOnTheFirstListedMap) {
  modtest::SettingsFolder folder;
  // Blanks inside the name are dropped by the mod: the map it is active on is "HollowRoad".
  folder.Write("vornik.mod.enemy",
               "maps = Hollow Road\nenemy_color = FF00C0FF\nwarning_x = 1000\n"
               "warning_y = 700\n");
  const std::string png = PicturePath(folder);
  ASSERT_EQ(check::RunPreview(png, folder.dir()), 0);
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
  ASSERT_EQ(check::RunPreview(png, folder.dir()), 0);
  const Picture picture = Decode(png);
  std::filesystem::remove(png);
  ASSERT_FALSE(picture.pixels.empty());
  EXPECT_FALSE(picture.BoxHas(kMoranaName, kPlayersEnemyColour));
  EXPECT_NE(picture.At(32 + 10, 32 + 24), kWarningFill);
}

TEST(PreviewCommand, FolderThatCannotBeReadGivesStatusTwo) {
  modtest::SettingsFolder folder;
  EXPECT_EQ(check::RunPreview(folder.dir() + "-preview.png", folder.dir() + "/nowhere"), 2);
  EXPECT_FALSE(std::filesystem::exists(folder.dir() + "-preview.png"));
}

TEST(PreviewCommand, WritesOnlyAPictureName) {
  // A settings file named where the picture goes is left as it is.
  modtest::SettingsFolder folder;
  const std::string settings = "maps = Arena\n";
  folder.Write("vornik.mod.enemy", settings);
  const std::string settings_file = folder.SettingsPath("vornik.mod.enemy");
  EXPECT_EQ(check::RunPreview(settings_file, folder.dir()), 2);
  std::ifstream in(settings_file, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, settings);
  const std::string upper = folder.dir() + "-preview.PNG";
  EXPECT_EQ(check::RunPreview(upper, folder.dir()), 0);
  EXPECT_TRUE(std::filesystem::remove(upper));
}

}  // namespace
