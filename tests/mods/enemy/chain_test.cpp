// mod_enemy and a second mod on the shared DrawNameplate routine: the host reaches the mod
// started last, each mod's HookSlot the one started before it, and the last slot the host's
// own drawing. So the colour drawn is the one written by the mod started first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemy_test_support.h"

namespace {

using namespace enemy_test;
namespace hs = hostsim;

constexpr std::uint32_t kProbeColour = 0xFF0000AA;  // written by colour_probe_mod.cpp

std::string ProbePath() {
#ifdef _WIN32
  return modtest::ExecutableDir() + "\\enemy_colour_probe.dll";
#else
  return modtest::ExecutableDir() + "/enemy_colour_probe.so";
#endif
}

class EnemyChainTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    modtest::HostTest::SetUp();
    settings_.Write(kModName, kBaseSettings);
  }
  void TearDown() override {
    probe_.reset();
    modtest::HostTest::TearDown();
  }

  void StartProbe() {
    probe_ = modtest::LoadModFile(ProbePath());
    ASSERT_NE(probe_, nullptr);
    probe_->Start(settings_.dir());
  }

  // An enemy's nameplate on an active map, drawn once; returns the colour the host used.
  std::uint32_t DrawEnemyNameplate() {
    hs::SetPlayerCharacter(hs::NewCharacter(Character(1)));
    void* enemy = hs::NewCharacter(Character(2));
    hs::ClearEvents();
    const std::uint32_t colour = DrawnColour(hs::NewNameplate(enemy, kHostColour));
    EXPECT_EQ(hs::CountOf(hs::Routine::kSetCharacterCircle), 1u) << "mod_enemy ran";
    return colour;
  }

  modtest::SettingsFolder settings_;
  std::unique_ptr<loader::Mod> probe_;
};

TEST_F(EnemyChainTest, EnemyStartedFirstWritesTheColourDrawn) {
  StartMod("enemy", settings_.dir());
  StartProbe();
  EnterMap("Arena");
  EXPECT_EQ(DrawEnemyNameplate(), kEnemyColour);
}

TEST_F(EnemyChainTest, OtherModStartedFirstWritesTheColourDrawn) {
  StartProbe();
  StartMod("enemy", settings_.dir());
  EnterMap("Arena");
  EXPECT_EQ(DrawEnemyNameplate(), kProbeColour);
}

TEST_F(EnemyChainTest, EitherModStoppingLeavesTheOtherInTheChain) {
  for (const bool enemy_first : {true, false}) {
    SCOPED_TRACE(enemy_first ? "mod_enemy started first" : "probe started first");
    if (!enemy_first) StartProbe();
    loader::Mod& enemy = StartMod("enemy", settings_.dir());
    if (enemy_first) StartProbe();
    EnterMap("Arena");

    enemy.Stop();
    EXPECT_EQ(DrawnColour(hs::NewNameplate(nullptr, kHostColour)), kProbeColour);
    enemy.Start(settings_.dir());  // now the last started: the probe's colour is drawn
    EXPECT_EQ(DrawEnemyNameplate(), kProbeColour);
    probe_->Stop();
    EXPECT_EQ(DrawEnemyNameplate(), kEnemyColour);

    probe_.reset();
    UnloadMod(enemy);
    hs::Reset();
    settings_.Write(kModName, kBaseSettings);
  }
}

}  // namespace
