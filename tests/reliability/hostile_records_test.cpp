// What the host hands the mods at the edges of what it may: server-time texts that do not
// parse, cooldown times of infinity, NaN and huge magnitudes, null pointers where a record
// may hold one, ids of 0, negative and extreme values. No crash, and the exact result where
// the rules fix one.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "reliability_support.h"

namespace {

namespace game = hostsim::game;
using hostsim::Routine;

class HostileRecordTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    modtest::FixTimeZone();
  }
  modtest::SettingsFolder folder_;
};

// The clock keeps its last good capture for every text without five numbers, and survives
// numbers at the ends of the int range (the month minus one must not overflow).
TEST_F(HostileRecordTest, ServerTimeTextsThatDoNotParse) {
  folder_.Write("vornik.mod.clock", "%H:%M:%S\n");
  StartMod("clock", folder_.dir());
  void* label = hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
  game::LabelLookup();
  hostsim::SetPendingServerTimeText("[02-23 14:05:33:0]");
  game::ServerTimeUpdate(0);
  std::uint32_t t = 0;
  game::ClockUpdate(t += 1000);
  ASSERT_EQ(hostsim::ElementCaption(label), "14:05:34");

  const char* unparsed[] = {"",
                            "garbage",
                            "[",
                            "[02-23 14:05]",
                            "[02-23 14:05:",
                            "02-23 14:05:33",
                            "[x2-23 14:05:33:0]",
                            "[02-23 14-05-33-0]"};
  for (const char* text : unparsed) {
    SCOPED_TRACE(text);
    hostsim::SetPendingServerTimeText(text);
    game::ServerTimeUpdate(0);
    game::ClockUpdate(t += 1000);
    EXPECT_EQ(hostsim::ElementCaption(label), "14:05:34");
  }

  const char* extreme[] = {"[-2147483648-1 0:0:0:0]",
                           "[2147483647-2147483647 2147483647:2147483647:2147483647:0]",
                           "[-2147483647--2147483648 -2147483648:-2147483648:-2147483648:0]",
                           "[99999999999-99999999999 99999999999:99999999999:99999999999:9]",
                           "[0-0 0:0:0:0]",
                           "[13-32 25:61:61:0]"};
  for (const char* text : extreme) {
    SCOPED_TRACE(text);
    hostsim::SetPendingServerTimeText(text);
    game::ServerTimeUpdate(0);
    game::ClockUpdate(t += 1000);
    EXPECT_LT(hostsim::ElementCaption(label).size(), 128u);
  }

  // 13-32 25:61:61 is normalised by mktime: 1 February of the next year, 02:02:01, plus the
  // second shown ahead.
  EXPECT_EQ(hostsim::ElementCaption(label), "02:02:02");
}

// Cooldown times at the edges of float: the exact texts.
TEST_F(HostileRecordTest, CooldownTimesAtTheEdgesOfFloat) {
  StartMod("cooldown", folder_.dir());
  void* form = hostsim::NewForm("frmSkill", false);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float first;
    float second;
    const char* text;
  };
  const Case cases[] = {
      {inf, 0.0f, "131072:59"},
      {nan, 0.0f, "0.0"},
      {0.0f, nan, "0.0"},
      {inf, inf, "0.0"},
      {-inf, 0.0f, "0.0"},
      {0.0f, -inf, "131072:59"},
      {big, -big, "131072:59"},
      {-big, big, "0.0"},
      {big, 0.0f, "131072:59"},
      {tiny, 0.0f, "0.0"},
      {-0.0f, 0.0f, "0.0"},
      {4.0e9f, 0.0f, "131072:59"},
      {471862784.0f, 0.0f, "131072:59"},
      {471862752.0f, 0.0f, "131072:59"},
      {471862720.0f, 0.0f, "131072:58"},
      {360000000.0f, 0.0f, "100000:00"},
      {359999968.0f, 0.0f, "99999:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " - " + std::to_string(c.second));
    hostsim::ClearEvents();
    game::DrawUiCell(hostsim::NewUiCell(form), 10, 20);
    game::DrawSkillCooldown(hostsim::NewSkillCooldown(c.first, c.second), 10, 20);
    const auto texts = hostsim::EventsOf(Routine::kWriteText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
  }
}

// Null pointers where a record may hold one: the host draws as it would, and nothing else
// happens.
TEST_F(HostileRecordTest, NullPointersWhereRecordsMayHoldThem) {
  folder_.Write("vornik.mod.enemy", "maps=arena\n");
  StartMod("enemy", folder_.dir());
  StartMod("power", folder_.dir());
  StartMod("title", folder_.dir());
  StartMod("cooldown", folder_.dir());
  StartMod("social", folder_.dir());

  game::EnterMap(nullptr);  // no MapInfo
  game::EnterMap(hostsim::NewMapInfo("arena"));
  game::DrawNameplate(hostsim::NewNameplate(nullptr, 0xFF123456), 0, 0, 0);  // no character
  EXPECT_EQ(hostsim::EventsOf(Routine::kDrawNameplate).back().read.at(0), 0xFF123456u);

  hostsim::CharacterSpec wanted;
  wanted.id = 9;
  void* character = hostsim::NewCharacter(wanted);
  hostsim::Set<std::uint32_t>(character, hostsim::off::character::kHeightSource, 0);  // no height
  game::DrawNameplate(hostsim::NewNameplate(character, 0xFF123456), 0, 0, 0);         // no player
  EXPECT_EQ(hostsim::EventsOf(Routine::kDrawNameplate).back().read.at(0), 0xFFFFFFFFu);  // title's

  game::ServerMessageHandler(hostsim::NewServerMessage({}, {9, 5, 0xFFFFFFFF}));
  game::DrawNameplate(hostsim::NewNameplate(character), 0, 0, 0);
  ASSERT_EQ(hostsim::CountOf(Routine::kWriteText), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kWriteText)[0].text, "5");

  hostsim::ClearEvents();
  game::DrawUiCell(hostsim::NewUiCell(nullptr, true), 1, 2);  // no owner
  game::DrawSkillCooldown(hostsim::NewSkillCooldown(5, 0), 1, 2);
  game::DrawUiCell(hostsim::NewUiCell(nullptr), 3, 4);  // an owner without a form
  game::DrawSkillCooldown(hostsim::NewSkillCooldown(5, 0), 3, 4);
  EXPECT_EQ(hostsim::CountOf(Routine::kWriteText), 0u);
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawUiCell), 2u);

  game::HandleControlClick(nullptr, 1, 2, 3, 4);  // no control: handed on unchanged
  const auto clicks = hostsim::EventsOf(Routine::kHandleControlClick);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].args, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(hostsim::ShellOpens().empty());
}

// Ids of 0 and negative values.
TEST_F(HostileRecordTest, IdsOfZeroAndNegativeValues) {
  StartMod("power", folder_.dir());
  StartMod("itemlv", folder_.dir());
  StartMod("title", folder_.dir());

  // A power message for id 0 is read and changes nothing; a character with id 0 gets no label.
  void* message = hostsim::NewServerMessage({}, {0, 99, 0xFFFFFFFF});
  game::ServerMessageHandler(message);
  EXPECT_EQ(hostsim::MessageCursor(message), 3u);
  hostsim::CharacterSpec zero;
  zero.id = 0;
  game::DrawNameplate(hostsim::NewNameplate(hostsim::NewCharacter(zero)), 0, 0, 0);
  EXPECT_EQ(hostsim::CountOf(Routine::kWriteText), 0u);

  // Negative ids and powers are numbers like any other.
  game::ServerMessageHandler(hostsim::NewServerMessage(
      {}, {static_cast<std::uint32_t>(-7), static_cast<std::uint32_t>(INT_MIN), 0xFFFFFFFF}));
  hostsim::CharacterSpec negative;
  negative.id = -7;
  void* character = hostsim::NewCharacter(negative);
  game::DrawNameplate(hostsim::NewNameplate(character), 0, 0, 0);
  ASSERT_EQ(hostsim::CountOf(Routine::kWriteText), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kWriteText)[0].text, "-2147483648");
  EXPECT_EQ(game::RemoveCharacter(-7), 0x00C0FFEEu);
  game::RemoveCharacter(0);
  hostsim::ClearEvents();
  game::DrawNameplate(hostsim::NewNameplate(character), 0, 0, 0);
  EXPECT_EQ(hostsim::CountOf(Routine::kWriteText), 0u);

  // Title item 0 is no title item: the host answers.
  char text[128] = {};
  std::uint32_t colour = 0;
  hostsim::ClearEvents();
  game::GetTitleText(0, text, &colour);
  EXPECT_EQ(std::string(text), hostsim::kHostTitleText);
  EXPECT_EQ(hostsim::CountOf(Routine::kFindItemRecord), 0u);

  // A negative plus value and an icon at the far corners of the coordinate range.
  hostsim::ItemSpec item;
  item.id = 300;
  item.type = 1;
  hostsim::NewItem(item);
  hostsim::NewItemParam(0x01020304, -3);
  hostsim::ItemIconSpec icon;
  icon.item_id = 300;
  icon.param = 0x01020304;
  hostsim::ClearEvents();
  game::DrawItemIcon(hostsim::NewItemIcon(icon), INT_MAX, INT_MIN);
  game::DrawItemIconInBox(hostsim::NewItemIcon(icon), INT_MIN, INT_MAX, INT_MIN, -1);
  const auto badges = hostsim::EventsOf(Routine::kWriteTextPlain);
  ASSERT_EQ(badges.size(), 2u);
  EXPECT_EQ(badges[0].text, "+-3");
}

// Screen points at the ends of the 32-bit range: the label position wraps as the host's own
// 32-bit arithmetic does instead of overflowing.
TEST_F(HostileRecordTest, PowerLabelAtTheEndsOfTheScreenRange) {
  StartMod("power", folder_.dir());
  game::ServerMessageHandler(hostsim::NewServerMessage({}, {3, 1, 0xFFFFFFFF}));
  hostsim::CharacterSpec wanted;
  wanted.id = 3;
  wanted.flags = 0;  // without the flag bit the label rises by 34 more
  void* character = hostsim::NewCharacter(wanted);
  hostsim::SetMeasuredSize("1", INT_MIN, 12);
  // Projected to x near the top of the range and y = INT_MIN (300 + trunc(y) - trunc(z)):
  // moving left by half of INT_MIN and up by 58 leaves the 32-bit range.
  game::DrawNameplate(hostsim::NewNameplate(character), 2147480000.0f, -2147483648.0f, 300.0f);
  const auto texts = hostsim::EventsOf(Routine::kWriteText);
  ASSERT_EQ(texts.size(), 1u);
  const auto projected = hostsim::EventsOf(Routine::kProjectToScreen);
  ASSERT_EQ(projected.size(), 1u);
  const auto sx = static_cast<std::uint32_t>(projected[0].read.at(0));
  const auto sy = static_cast<std::uint32_t>(projected[0].read.at(1));
  EXPECT_EQ(texts[0].Word(1), sx - static_cast<std::uint32_t>(INT_MIN / 2));
  EXPECT_EQ(texts[0].Word(2), sy - 34u - 24u);
}

}  // namespace
