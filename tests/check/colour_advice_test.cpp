// mod_enemy's colours: the advice comes from what the player wrote. A player who follows it
// gets the colour he wrote with alpha FF, and opaque black only when he wrote black.
#include <gtest/gtest.h>

#include <string>

#include <modtest/modtest.h>

#include "checks.h"
#include "fixture_folder.h"
#include "output.h"

namespace {

using namespace check_test;

TEST(ColourAdvice, GivesTheWrittenColourOpaqueAndNeverBlackForAnotherColour) {
  const struct {
    const char* written;
    const char* advice;  // "": no warning
  } cases[] = {
      {"FFFF0000", ""},
      {"0xFFFF0000", ""},
      {"ff0000", "write enemy_color=FFFF0000"},
      {"00ff0000", "write enemy_color=FFFF0000"},
      {"#FF0000", "write enemy_color=FFFF0000"},
      {"#ff8800", "write enemy_color=FFFF8800"},
      {"0xFF0000", "write enemy_color=FFFF0000"},
      {"0X00FF0000", "write enemy_color=FFFF0000"},
      {"\"FFFF0000\"", "remove the quotes: enemy_color=FFFF0000"},
      {"'#FF0000'", "remove the quotes: enemy_color=FFFF0000"},
      {"#F80", "write enemy_color=FFFF8800"},
      {"red", "write eight hex digits such as FFFF0000"},
      {"0", "write eight hex digits such as FFFF0000"},
      {"FF00", "write eight hex digits such as FFFF0000"},
      {"1FFFF0000", "write eight hex digits such as FFFF0000"},
      {"000000", "write enemy_color=FF000000"},  // black was written
      {"#000", "write enemy_color=FF000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    modtest::SettingsFolder folder;
    WriteFixture(
        Fixture{"", {{kEnemy, std::string("maps=Arena\nenemy_color=") + c.written}}, {}, 0},
        folder);
    const check::Report report = check::CheckFolder(folder.dir());
    SCOPED_TRACE(check::FormatText(report));
    const std::string advice = c.advice;
    ASSERT_EQ(report.Count(check::Level::kWarning), advice.empty() ? 0u : 1u);
    if (advice.empty()) continue;
    const check::FileReport* enemy = nullptr;
    for (const check::FileReport& file : report.files) {
      if (file.mod == kEnemy) enemy = &file;
    }
    ASSERT_NE(enemy, nullptr);
    const check::Finding& warning = enemy->findings.back();
    EXPECT_EQ(warning.line, 2u);
    EXPECT_NE(warning.text.find(advice), std::string::npos);
    const bool black = advice.find("FF000000") != std::string::npos;
    EXPECT_EQ(warning.text.find("FF000000") != std::string::npos, black);
  }
}

}  // namespace
