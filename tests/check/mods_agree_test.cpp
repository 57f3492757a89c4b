// What vornik-check prints against what the built mods do with the same folder: each mod
// loaded and started by the loader stand-in in the simulated host, then driven the way the
// game drives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "checks.h"
#include "fixture_folder.h"
#include "printable.h"

namespace {

using namespace check_test;
namespace hs = hostsim;
using hs::Routine;

std::map<std::string, std::string> Values(const check::Report& report, const std::string& mod) {
  std::map<std::string, std::string> values;
  for (const check::FileReport& file : report.files) {
    if (file.mod != mod) continue;
    for (const check::Setting& s : file.settings) values[s.name] = s.value;
  }
  return values;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

hs::CharacterSpec Player(std::int32_t id, std::int32_t group) {
  hs::CharacterSpec wanted;
  wanted.id = id;
  wanted.kind = 1;
  wanted.group3228 = group;
  wanted.group1252 = group;
  wanted.group1320 = group;
  wanted.flags = 0x02;
  wanted.query_flag = 0;
  return wanted;
}

class ModsAgreeTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    modtest::FixTimeZone();
  }

  // The clock text the mod shows at 14:05:36 on 23 February.
  std::string ClockText(const std::string& dir) {
    StartMod("clock", dir);
    void* form = hs::NewForm("frmMinimap");
    void* label = hs::NewElement("labClock", form);
    hs::SetTickCount(1000);
    hs::SetPendingServerTimeText("[02-23 14:05:33:0]");
    hs::game::ServerTimeUpdate(7);
    EXPECT_EQ(hs::game::LabelLookup(), 1);
    hs::SetTickCount(3500);
    hs::game::ClockUpdate(5000);
    return hs::ElementCaption(label);
  }

  // The colour the host draws a name with, on the first map the tool lists ("Arena" when it
  // lists none).
  std::string DrawnColour(void* character) {
    hs::game::DrawNameplate(hs::NewNameplate(character), 1.0f, 2.0f, 3.0f);
    const auto draws = hs::EventsOf(Routine::kDrawNameplate);
    return draws.empty() ? "(not drawn)" : Hex(draws.back().read.at(0));
  }

  // The colours the host draws an enemy's and a friend's name with, and where the warning
  // picture lands.
  void ExpectEnemyAgrees(const std::string& dir, std::map<std::string, std::string> values) {
    StartMod("enemy", dir);
    hs::SetPlayerCharacter(hs::NewCharacter(Player(1, 11)));
    const std::string maps = values["maps"];
    const bool active = maps != "(none)";
    // The map's name as the file's bytes give it: the printed list shows it as the game draws.
    const std::string first = check::FirstListedMap(dir);
    if (active) {
      EXPECT_NE(("," + maps + ",").find("," + check::GameText(first) + ","), std::string::npos)
          << first << " is not in the printed list " << maps;
    }
    hs::game::EnterMap(hs::NewMapInfo(active ? first : "Arena"));
    const bool coloured = active && values["colored_name"] == "true";
    EXPECT_EQ(DrawnColour(hs::NewCharacter(Player(3, 11))),
              coloured ? values["friend_color"] : "FFFFFFFF");
    EXPECT_EQ(DrawnColour(hs::NewCharacter(Player(2, 22))),
              coloured ? values["enemy_color"] : "FFFFFFFF");

    hs::ClearEvents();
    hs::game::RenderFrame(reinterpret_cast<void*>(0x00ABC000));
    const auto pictures = hs::EventsOf(Routine::kDrawPicture);
    if (!active || values["warning_show"] != "true") {
      EXPECT_TRUE(pictures.empty());
      return;
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(std::to_string(static_cast<std::uint32_t>(pictures[0].Int(0))), values["warning_x"]);
    EXPECT_EQ(std::to_string(static_cast<std::uint32_t>(pictures[0].Int(1))), values["warning_y"]);
  }

  // The label drawn over a player character whose power is 1500.
  std::string PowerLabel(const std::string& dir) {
    StartMod("power", dir);
    void* character = hs::NewCharacter(Player(7, 0));
    hs::game::ServerMessageHandler(
        hs::NewServerMessage({0xAAAA0001, 0xAAAA0002},
                             {7, static_cast<std::uint32_t>(check::kSamplePower), 0xFF00FF00}),
        0x11, 0x22);
    void* nameplate = hs::NewNameplate(character);
    hs::ClearEvents();
    hs::game::DrawNameplate(nameplate, 0.0f, 0.0f, 0.0f);
    const auto texts = hs::EventsOf(Routine::kWriteText);
    return texts.size() == 1 ? texts[0].text : "(" + std::to_string(texts.size()) + " labels)";
  }

  // Every binding the tool lists opens its link, and a control it does not list stays the
  // host's.
  void ExpectSocialAgrees(const std::string& dir,
                          const std::map<std::string, std::string>& values) {
    StartMod("social", dir);
    for (const auto& [name, link] : values) {
      SCOPED_TRACE(name);
      hs::ClearShellOpens();
      hs::game::HandleControlClick(hs::NewElement(name), 1, 2, 3, 4);
      ASSERT_EQ(hs::ShellOpens().size(), 1u);
      EXPECT_EQ(check::GameText(hs::ShellOpens()[0].file), link);
    }
    hs::ClearShellOpens();
    hs::game::HandleControlClick(hs::NewElement("control-without-binding"), 1, 2, 3, 4);
    EXPECT_TRUE(hs::ShellOpens().empty());
  }

  void ExpectAllAgree(const std::string& dir) {
    const check::Report report = check::CheckFolder(dir);
    EXPECT_EQ(check::GameText(ClockText(dir)),
              Values(report, kClock)["clock text (23 Feb, 14:05:36)"]);
    ExpectEnemyAgrees(dir, Values(report, kEnemy));
    EXPECT_EQ(check::GameText(PowerLabel(dir)), Values(report, kPower)["label for 1500"]);
    ExpectSocialAgrees(dir, Values(report, kSocial));
  }
};

class FixtureAgreeTest : public ModsAgreeTest, public testing::WithParamInterface<Fixture> {};

TEST_P(FixtureAgreeTest, ToolPrintsWhatTheModsDo) {
  modtest::SettingsFolder folder;
  WriteFixture(GetParam(), folder);
  ExpectAllAgree(folder.dir());
}

INSTANTIATE_TEST_SUITE_P(Folders, FixtureAgreeTest, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings folder whose path leaves no room for the file name: three mods keep their
// defaults, mod_power cuts the path and opens what is left.
TEST_F(ModsAgreeTest, SettingsPathTooLongForTheMods) {
  modtest::SettingsFolder base;
  const std::string dir = base.dir() + "/" + std::string(120, 'a') + "/" + std::string(130, 'b');
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) GTEST_SKIP() << "this system makes no folder of " << dir.size() << " characters";
  for (const auto& [mod, bytes] : kCleanFiles) {
    std::ofstream(dir + "\\" + mod + ".cfg", std::ios::binary) << bytes;
  }
  const check::Report report = check::CheckFolder(dir);
  for (const check::FileReport& file : report.files) {
    SCOPED_TRACE(file.mod);
    const bool cuts = file.mod == kPower;
    EXPECT_EQ(file.state, cuts ? check::FileState::kMissing : check::FileState::kPathTooLong);
    ASSERT_FALSE(file.findings.empty());
    EXPECT_NE(file.findings[0].text.find(cuts ? "the mod cuts it" : "keeps its built-in defaults"),
              std::string::npos)
        << file.findings[0].text;
  }
  EXPECT_EQ(Values(report, kPower)["label for 1500"], "1500");
  ExpectAllAgree(dir);
}

}  // namespace
