// mod_enemy's per-nameplate and per-frame hooks allocate nothing.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>
#include <string>

namespace {

namespace hs = hostsim;
namespace game = hostsim::game;

// The enemy mod's nameplate, frame and hostility hooks are each measured in their own counted
// span, first on a map outside the settings and then on a listed one. Characters and nameplates
// are created once and reused on both maps. Comparing the pictures drawn on each map shows that
// the hooks were idle on the first and active on the second.
constexpr char kModName[] = "vornik.mod.enemy";
// Arena comes last of eleven names, so a lookup going through the list in order passes all the
// others first.
constexpr char kSettings[] =
    "enemy_color=FF112233\nfriend_color=FF445566\nwarning_x=100\nwarning_y=7\n"
    "maps=A,B,C,D,E,F,G,H,I,J,Arena\n";

hs::CharacterSpec Character(std::int32_t id, std::int32_t group3228 = 0, std::int32_t kind = 1) {
  hs::CharacterSpec wanted;
  wanted.id = id;
  wanted.group3228 = group3228;
  wanted.kind = kind;
  return wanted;
}

class EnemyAllocationTest : public modtest::CountingHostTest {};

TEST_F(EnemyAllocationTest, NameplateFrameAndHostilityHooksAllocateNothing) {
  modtest::SettingsFolder settings;
  settings.Write(kModName, kSettings);
  loader::Mod& mod = LoadCountedMod("enemy");
  // The count sees the mod's own allocations: reading the settings makes some.
  EXPECT_GT(modtest::AllocationsDuring([&] { mod.Start(settings.dir()); }), 0u);

  // The player and the ally share group 7, the enemy keeps group 0, and the monster differs by its
  // kind, so the hooks meet several sorts of character.
  void* player = hs::NewCharacter(Character(1, 7));
  hs::SetPlayerCharacter(player);
  void* enemy = hs::NewCharacter(Character(2));
  void* ally = hs::NewCharacter(Character(3, 7));
  void* monster = hs::NewCharacter(Character(4, 0, 2));
  // The last nameplate has no character behind it, a case the hook must also get through without
  // allocating.
  void* plates[] = {hs::NewNameplate(enemy), hs::NewNameplate(ally), hs::NewNameplate(player),
                    hs::NewNameplate(monster), hs::NewNameplate(nullptr)};
  void* frame_object = hs::NewBlock(16);

  for (const char* map : {"Dungeon", "Arena"}) {
    SCOPED_TRACE(map);
    game::EnterMap(hs::NewMapInfo(map));
    // Counts add up over both maps, so the check at the end of the loop compares against this
    // starting value.
    const std::size_t pictures = hs::CountOf(hs::Routine::kDrawPicture);
    const unsigned long nameplates = modtest::AllocationsDuring([&] {
      for (int frame = 0; frame < 3; ++frame) {
        for (void* plate : plates) game::DrawNameplate(plate, 1.0f, 2.0f, 3.0f);
      }
    });
    EXPECT_EQ(nameplates, 0u) << "EnemyNameplateHook";
    EXPECT_EQ(modtest::AllocationsDuring([&] { game::RenderFrame(frame_object); }), 0u)
        << "WarningFrameHook";
    // A second frame on the same map: the warning has already been drawn, so this one takes the
    // idle path.
    EXPECT_EQ(modtest::AllocationsDuring([&] { game::RenderFrame(frame_object); }), 0u)
        << "WarningFrameHook, idle";
    const unsigned long hostility = modtest::AllocationsDuring([&] {
      game::IsHostile(0, player, enemy, frame_object);
      game::IsHostile(0, player, ally, frame_object);
      game::IsHostile(0, player, monster, frame_object);
      game::IsHostile(0, player, player, frame_object);
    });
    EXPECT_EQ(hostility, 0u) << "HostilityHook";
    // The hooks did their work while counted.
    const bool active = std::string(map) == "Arena";
    // One picture over both frames on Arena, none on Dungeon: the warning is drawn once per entry
    // to a listed map.
    EXPECT_EQ(hs::CountOf(hs::Routine::kDrawPicture) - pictures, active ? 1u : 0u);
  }
  EXPECT_GT(hs::CountOf(hs::Routine::kSetCharacterCircle), 0u);
}

}  // namespace
