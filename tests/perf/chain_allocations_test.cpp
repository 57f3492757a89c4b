// The three nameplate mods chained on DrawNameplate, each taking its full branch, allocate
// nothing per nameplate.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>

namespace {

namespace game = hostsim::game;

// Three mods hook the same nameplate routine, and the test drives one nameplate through all of
// them while counting heap requests. Settings, mods, characters, map and server message are all
// set up before the counted span, so only the drawing itself is measured.
class ChainAllocationTest : public modtest::CountingHostTest {};

TEST_F(ChainAllocationTest, EnemyPowerAndTitleOnOneNameplateAllocateNothing) {
  modtest::SettingsFolder settings;
  settings.Write("vornik.mod.enemy", "maps=Arena\n");
  settings.Write("vornik.mod.power", "Power: {:power:}\n");
  StartCountedMod("enemy", settings.dir());
  StartCountedMod("power", settings.dir());
  StartCountedMod("title", settings.dir());

  hostsim::ItemSpec item;
  item.id = 10;
  item.type = 25;
  item.name_colour = "FF00FF00";
  hostsim::NewItem(item);
  hostsim::CharacterSpec player_spec;
  player_spec.id = 1;
  hostsim::SetPlayerCharacter(hostsim::NewCharacter(player_spec));
  hostsim::CharacterSpec enemy_spec;
  enemy_spec.id = 2;
  enemy_spec.title_item = 10;
  void* nameplate = hostsim::NewNameplate(hostsim::NewCharacter(enemy_spec));
  // The name must match the maps= setting written above, or the enemy mod would not mark the
  // nameplate.
  game::EnterMap(hostsim::NewMapInfo("Arena"));
  game::ServerMessageHandler(hostsim::NewServerMessage({1, 2}, {2, 1500, 0xFFFFFFFF}));

  EXPECT_EQ(modtest::AllocationsDuring([&] {
              for (int i = 0; i < 500; ++i) game::DrawNameplate(nameplate, 1.0f, 2.0f, 3.0f);
            }),
            0u);
  // One call of each kind per drawing shows that the hooks did their work; a mod that returned
  // early would also allocate nothing.
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kDrawNameplate), 500u);
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kWriteText), 500u) << "power labels";
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kSetCharacterCircle), 500u) << "enemy circles";
}

}  // namespace
