// mod_cooldown through the real path: the built mod loaded into the simulated host, a cell of
// a form drawn through host 0x48F200 and a cooldown display through host 0x4ED500, the text
// seen in the host's WriteText log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace {

using hostsim::Routine;
namespace game = hostsim::game;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The tests share one pattern: a cell drawn through the host leaves a flag and its position in the
// mod, and a cooldown display drawn at that position turns them into one text in the log.
class CooldownTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // The mod has no settings: it must accept any folder argument without reading it.
    mod_ = &LoadMod("cooldown");
    mod_->StartRaw(nullptr);
  }

  // Each call makes a new form and a new cell, so only the position links the cell to a display
  // drawn later.
  static void DrawCellOf(const std::string& form_name, std::int32_t x, std::int32_t y) {
    game::DrawUiCell(hostsim::NewUiCell(hostsim::NewForm(form_name, false)), x, y);
  }

  // The time left is first minus second; the defaults give 12 - 0, hence the text "12" in the
  // tests that only ask whether a text appears.
  static void DrawCooldown(std::int32_t x, std::int32_t y, float first = 12.0f,
                           float second = 0.0f) {
    game::DrawSkillCooldown(hostsim::NewSkillCooldown(first, second), x, y);
  }

  // Reads the whole log since it was last cleared, so texts add up over a test, in the order they
  // were written.
  static std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    for (const hostsim::Event& event : hostsim::EventsOf(Routine::kWriteText)) {
      texts.push_back(event.text);
    }
    return texts;
  }

  using Texts = std::vector<std::string>;

  loader::Mod* mod_ = nullptr;
};

TEST_F(CooldownTest, WritesTheTimeLeftOverASkillWindowCell) {
  struct Case {
    float first;
    float second;
    const char* text;
  };
  // 7300 s is 2 whole hours and 121 whole minutes, and 121 - 2 * 60 leaves 1, so 02:01; 754.5 s is
  // 12 whole minutes with 34.5 s over, so 12:34. Hours and minutes start at 3600 s, minutes and
  // seconds at 60, plain seconds at 1; below that tenths are shown.
  const Case cases[] = {
      {7300.0f, 0.0f, "02:01"},
      {3600.0f, 0.0f, "01:00"},
      {754.5f, 0.0f, "12:34"},
      {60.0f, 0.0f, "01:00"},
      {59.9f, 0.0f, "59"},  // whole numbers truncate
      {119.9f, 0.0f, "01:59"},
      {3599.99f, 0.0f, "59:59"},
      {1.0f, 0.0f, "1"},
      {0.42f, 0.0f, "0.4"},
      {0.97f, 0.0f, "1.0"},  // only the one-decimal form rounds
      {0.951f, 0.0f, "1.0"},
      {0.95f, 0.0f, "0.9"},  // 0.949999988
      {0.25f, 0.0f, "0.2"},  // an exact tie rounds to even, on every C runtime
      {0.75f, 0.0f, "0.8"},
      {0.0f, 0.0f, "0.0"},
      {5.0f, 12.0f, "0.0"},  // the second time past the first
      {360000.0f, 0.0f, "100:00"},
      {1000.25f, 1000.0f, "0.2"},  // the difference of the two floats
      {450000000.0f, 0.0f, "125000:00"},
      {471862720.0f, 0.0f, "131072:58"},
      {471862784.0f, 0.0f, "131072:59"},  // from here on the longest shown time
      {kInfinity, 0.0f, "131072:59"},     // instead of overflowing the whole numbers
      {1e30f, 0.0f, "131072:59"},
      {kInfinity, kInfinity, "0.0"},  // not a number
      {kNaN, 0.0f, "0.0"},
      {0.0f, kInfinity, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " - " << c.second);
    // Drops the text of the case before, so that exactly one write can be demanded below. The cell
    // is drawn anew for each case too, because a text uses up the flag.
    hostsim::ClearEvents();
    DrawCellOf("frmSkill", 140, -25);
    DrawCooldown(140, -25, c.first, c.second);

    const std::vector<hostsim::Event> writes = hostsim::EventsOf(Routine::kWriteText);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].text, c.text);
    EXPECT_EQ(writes[0].receiver, hostsim::addr::kTextRenderer);
    EXPECT_EQ(writes[0].Int(1), 140);
    EXPECT_EQ(writes[0].Int(2), -25);
    EXPECT_EQ(writes[0].Word(3), 0xFFFFFFFFu);
    EXPECT_EQ(writes[0].Word(4), 0xFF000000u);
  }
}

TEST_F(CooldownTest, HostDrawsFirstWithTheSameObjectsAndPositions) {
  void* cell = hostsim::NewUiCell(hostsim::NewForm("frmSkill", false));
  void* cooldown = hostsim::NewSkillCooldown(90.0f, 30.0f);
  game::DrawUiCell(cell, 8, 9);
  game::DrawSkillCooldown(cooldown, 8, 9);

  const std::vector<hostsim::Event>& events = hostsim::Events();
  // The mod's text has to come after the host's display, so that it lies on top. 90 - 30 leaves 60
  // s, shown as 01:00.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].routine, Routine::kDrawUiCell);
  EXPECT_EQ(events[0].receiver, reinterpret_cast<std::uintptr_t>(cell));
  EXPECT_EQ(events[0].args, (std::vector<std::uint32_t>{8, 9}));
  EXPECT_EQ(events[1].routine, Routine::kDrawSkillCooldown);
  EXPECT_EQ(events[1].receiver, reinterpret_cast<std::uintptr_t>(cooldown));
  EXPECT_EQ(events[1].args, (std::vector<std::uint32_t>{8, 9}));
  EXPECT_EQ(events[2].routine, Routine::kWriteText);
  EXPECT_EQ(events[2].text, "01:00");
}

TEST_F(CooldownTest, OneCellGivesOneText) {
  DrawCellOf("frmSkill", 5, 6);
  DrawCooldown(5, 6);
  // The first display used up the flag, so this one writes nothing, though the host still draws
  // it.
  DrawCooldown(5, 6);
  EXPECT_EQ(DrawnTexts(), (Texts{"12"}));

  DrawCellOf("frmSkill", 5, 6);
  DrawCooldown(5, 6, 3.0f);
  EXPECT_EQ(DrawnTexts(), (Texts{"12", "3"}));
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawSkillCooldown), 3u);
}

TEST_F(CooldownTest, CellsOutsideTheSkillWindowNeitherSetNorClearTheFlag) {
  DrawCellOf("frmInventory", 1, 1);
  game::DrawUiCell(hostsim::NewUiCell(nullptr, true), 2, 2);  // no owner
  game::DrawUiCell(hostsim::NewUiCell(nullptr), 3, 3);        // owner without a form
  // Each display hits the exact position of one of the cells above, so a flag set by any of them
  // would show as a text.
  DrawCooldown(1, 1);
  DrawCooldown(2, 2);
  DrawCooldown(3, 3);
  EXPECT_TRUE(DrawnTexts().empty());

  DrawCellOf("frmSkill", 7, 7);
  DrawCellOf("frmInventory", 8, 8);
  game::DrawUiCell(hostsim::NewUiCell(nullptr, true), 8, 8);
  game::DrawUiCell(hostsim::NewUiCell(nullptr), 8, 8);
  // Had one of the three later cells moved the remembered position to (8, 8), this display would
  // get the text.
  DrawCooldown(8, 8);
  EXPECT_TRUE(DrawnTexts().empty());
  DrawCooldown(7, 7);
  EXPECT_EQ(DrawnTexts(), (Texts{"12"}));
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawUiCell), 7u);
}

TEST_F(CooldownTest, OnlyTheExactFormNameCounts) {
  for (const char* name : {"frmskill", "FRMSKILL", "frmSkill2", "frmSkill ", "frmSkil", ""}) {
    SCOPED_TRACE(name);
    DrawCellOf(name, 3, 3);
    DrawCooldown(3, 3);
    EXPECT_TRUE(DrawnTexts().empty());
  }
}

TEST_F(CooldownTest, DisplayElsewhereLeavesTheFlagSet) {
  DrawCellOf("frmSkill", 10, 20);
  // First only y differs, then only x: both must match, and a miss does not use up the flag.
  DrawCooldown(10, 21);
  DrawCooldown(11, 20);
  EXPECT_TRUE(DrawnTexts().empty());
  DrawCooldown(10, 20);
  EXPECT_EQ(DrawnTexts(), (Texts{"12"}));
}

TEST_F(CooldownTest, TheLatestSkillCellDecidesThePosition) {
  DrawCellOf("frmSkill", 1, 2);
  DrawCellOf("frmSkill", 3, 4);
  // One position is remembered, not a list: the second cell has replaced the first.
  DrawCooldown(1, 2);
  EXPECT_TRUE(DrawnTexts().empty());
  DrawCooldown(3, 4);
  EXPECT_EQ(DrawnTexts(), (Texts{"12"}));
}

TEST_F(CooldownTest, StoppedModDrawsNothing) {
  DrawCellOf("frmSkill", 4, 4);
  // Stopped while a flag is pending: the display must still reach the host, but without a text.
  mod_->Stop();
  DrawCooldown(4, 4);
  EXPECT_TRUE(DrawnTexts().empty());
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawSkillCooldown), 1u);
}

}  // namespace
