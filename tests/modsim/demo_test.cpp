// The bundled demo scenario, run in-process with the built mods: its event log matches the
// reviewed golden log line for line, and the rendered frame shows what the mods did at the
// places they did it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "renderer.h"
#include "runner.h"
#include "scenario.h"

namespace {

constexpr std::uint32_t kEnemyColour = 0xFFFF0000;   // mod_enemy's default enemy colour
constexpr std::uint32_t kFriendColour = 0xFF00FF00;  // and friend colour
constexpr std::uint32_t kTitleColour = 0xFFFFB000;   // item 501's name colour in the demo
constexpr std::uint32_t kLevelBadge = 0xFFB7D1F8;    // mod_itemlv's level rectangle
constexpr std::uint32_t kPlusBadge = 0xFFF9B8B8;     // and plus-value rectangle
constexpr std::uint32_t kHostileCircle = 0xFFE8323C;
constexpr std::uint32_t kFriendlyCircle = 0xFF3CE05A;
constexpr std::uint32_t kWarningFill = 0xFFFFD200;  // the warning picture's yellow

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string file = std::string(MODSIM_DEMO_DIR) + "/demo.scn";
    modsim::Scenario scenario;
    modsim::ParseError error;
    ASSERT_TRUE(modsim::ParseScenario(file, ReadFile(file), &scenario, &error)) << error.Describe();
    modsim::RunOptions options;
    options.game_folder = MODSIM_GAME_DIR;
    options.font_file = modsim::ExecutableDir() + "/modsim-font.ttf";
    options.out_dir = modsim::ExecutableDir();
    std::ostringstream log;
    result_ = modsim::RunScenario(scenario, options, log, &renderer_);
    log_ = log.str();
  }
  static void TearDownTestSuite() { renderer_.reset(); }

  // Whether some pixel of the box has exactly `colour`.
  static bool BoxHas(int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        if (renderer_->canvas().At(x, y) == colour) return true;
      }
    }
    return false;
  }

  static modsim::RunResult result_;
  static std::string log_;
  static std::unique_ptr<modsim::Renderer> renderer_;
};

modsim::RunResult DemoTest::result_;
std::string DemoTest::log_;
std::unique_ptr<modsim::Renderer> DemoTest::renderer_;

TEST_F(DemoTest, RunsToTheEnd) {
  EXPECT_TRUE(result_.ok) << result_.error.Describe();
  EXPECT_EQ(result_.probe_failures, 0u);
}

TEST_F(DemoTest, LogMatchesTheGoldenLog) {
  const std::vector<std::string> golden =
      Lines(ReadFile(std::string(MODSIM_DEMO_DIR) + "/demo.log"));
  const std::vector<std::string> actual = Lines(log_);
  ASSERT_FALSE(golden.empty());
  for (std::size_t i = 0; i < std::min(golden.size(), actual.size()); ++i) {
    ASSERT_EQ(actual[i], golden[i]) << "first difference at line " << i + 1 << " of the log";
  }
  EXPECT_EQ(actual.size(), golden.size());
}

// Name boxes: the host centres a name of n characters on the head's projection, 7 pixels per
// character, in the 12 rows above it (the projections are in the golden log).
TEST_F(DemoTest, EnemyNameIsDrawnInTheEnemyColour) {
  // Morana, head projected at (530, 200); Zmey at (630, 280).
  EXPECT_TRUE(BoxHas(530 - 21, 188, 530 + 21, 200, kEnemyColour));
  EXPECT_FALSE(BoxHas(530 - 21, 188, 530 + 21, 200, kFriendColour));
  EXPECT_TRUE(BoxHas(630 - 14, 268, 630 + 14, 280, kEnemyColour));
}

TEST_F(DemoTest, FriendAndTitleNamesHaveTheirColours) {
  // Borislav, a friend through group 7, head at (270, 270); the player Vesna (main_cha off)
  // keeps her title item's colour, head at (390, 320).
  EXPECT_TRUE(BoxHas(270 - 28, 258, 270 + 28, 270, kFriendColour));
  EXPECT_FALSE(BoxHas(270 - 28, 258, 270 + 28, 270, kEnemyColour));
  EXPECT_TRUE(BoxHas(390 - 18, 308, 390 + 18, 320, kTitleColour));
  EXPECT_FALSE(BoxHas(390 - 18, 308, 390 + 18, 320, kFriendColour));
}

TEST_F(DemoTest, CirclesFollowSetCharacterCircle) {
  // Feet at the projection of the position: Morana (530, 260) hostile, Borislav (270, 330)
  // friendly; the ring's lower edge lies 6.5 to 9 pixels below.
  EXPECT_EQ(renderer_->canvas().At(530, 268), kHostileCircle);
  EXPECT_EQ(renderer_->canvas().At(270, 338), kFriendlyCircle);
  // Vesna has no circle (main_cha off): no ring colour below her feet at (390, 380).
  EXPECT_NE(renderer_->canvas().At(390, 388), kFriendlyCircle);
  EXPECT_NE(renderer_->canvas().At(390, 388), kHostileCircle);
}

TEST_F(DemoTest, BadgeRectanglesAreWhereTheModFilledThem) {
  // "Lv12" on the icon at (572, 428): rectangle (576, 448)-(604, 460); the text's baseline
  // leaves the lowest rows of the rectangle bare.
  EXPECT_EQ(renderer_->canvas().At(576, 459), kLevelBadge);
  EXPECT_EQ(renderer_->canvas().At(603, 459), kLevelBadge);
  EXPECT_NE(renderer_->canvas().At(575, 459), kLevelBadge);
  EXPECT_NE(renderer_->canvas().At(604, 459), kLevelBadge);
  // "+7" on the sword at (644, 428): (662, 448)-(676, 460).
  EXPECT_EQ(renderer_->canvas().At(662, 459), kPlusBadge);
  EXPECT_EQ(renderer_->canvas().At(675, 459), kPlusBadge);
  // The shield (type 11, no parameter value) has no badge.
  EXPECT_FALSE(BoxHas(716, 428, 748, 460, kLevelBadge));
  EXPECT_FALSE(BoxHas(716, 428, 748, 460, kPlusBadge));
}

TEST_F(DemoTest, WarningPictureIsTheLoadedPngAtTheSetPosition) {
  // warning_x=384, warning_y=14: the triangle's yellow inside, its transparent corner shows the
  // ground.
  EXPECT_EQ(renderer_->canvas().At(384 + 10, 14 + 24), kWarningFill);
  EXPECT_NE(renderer_->canvas().At(384 + 1, 14 + 1), kWarningFill);
}

TEST_F(DemoTest, ClockCaptionIsInTheMinimapLabel) {
  // labClock at (655, 160), 120 x 16: white caption text on its dark strip.
  EXPECT_NE(log_.find("SetLabelCaption this=&clock args=[*] text=\"14:05:36\""), std::string::npos);
  EXPECT_TRUE(BoxHas(655, 160, 775, 176, 0xFFFFFFFF));
}

}  // namespace
