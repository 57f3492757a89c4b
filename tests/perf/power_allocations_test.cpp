// mod_power's per-message and per-frame paths allocate nothing, except when the PowerTable
// grows past the room for 64 entries that Start reserves.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>

namespace {

namespace game = hostsim::game;

// Sends power messages and draws nameplates in the simulated host while counting allocations. The
// phases share one running mod and its table, so their order matters: messages fill the reserved
// room, one more id outgrows it, and the later updates, draws and removals run against those 65
// entries.
void SendPower(std::int32_t id, std::int32_t power) {
  void* message = hostsim::NewServerMessage(
      {1, 2}, {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(power), 0xFFFFFFFF});
  game::ServerMessageHandler(message, 0, 0);
}

void* PlayerNameplate(std::int32_t id, std::int32_t kind = 1) {
  hostsim::CharacterSpec wanted;
  wanted.id = id;
  wanted.kind = kind;
  return hostsim::NewNameplate(hostsim::NewCharacter(wanted));
}

// Draws `count` times, alternating between the two nameplates.
void Draw(int count, void* a, void* b) {
  for (int i = 0; i < count; ++i) {
    game::DrawNameplate(i % 2 ? a : b, 1.0f, 2.0f, 3.0f);
  }
}

class PowerAllocationTest : public modtest::CountingHostTest {};

TEST_F(PowerAllocationTest, MessagesAndNameplatesAllocateNothingWithinTheReservedRoom) {
  modtest::SettingsFolder settings;
  settings.Write("vornik.mod.power", "Power: {:power:}\n");
  StartCountedMod("power", settings.dir());

  // Has to run first: ids 1 to 64 each add an entry and use up the reserved room, so the next new
  // id must grow the table.
  EXPECT_EQ(modtest::AllocationsDuring([] {
              for (std::int32_t id = 1; id <= 64; ++id) SendPower(id, id);
            }),
            0u)
      << "PowerMessageHook, 64 new ids (the room Start reserves)";
  // Also shows that the counter sees the mod's allocations, which gives the zero counts their
  // meaning.
  EXPECT_GT(modtest::AllocationsDuring([] { SendPower(65, 65); }), 0u)
      << "PowerMessageHook, the 65th id (the table grows)";
  EXPECT_EQ(modtest::AllocationsDuring([] {
              // 1 + i % 65 cycles through ids 1 to 65, all sent above, so nothing is inserted; id
              // 40 ends with power 1989.
              for (int i = 0; i < 2000; ++i) SendPower(1 + i % 65, i);
            }),
            0u)
      << "PowerMessageHook, updates of known ids";

  void* labelled = PlayerNameplate(40);
  void* last = PlayerNameplate(65);
  void* without_entry = PlayerNameplate(500);
  // Id 41 has an entry, so only its kind of 2 keeps this nameplate unlabelled.
  void* not_player = PlayerNameplate(41, 2);
  const std::size_t labels = hostsim::CountOf(hostsim::Routine::kWriteText);
  EXPECT_EQ(modtest::AllocationsDuring([&] { Draw(2000, labelled, last); }), 0u)
      << "PowerNameplateHook, labelled draws";
  // One label per draw: without this check, a hook that drew nothing would also pass with zero
  // allocations.
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kWriteText), labels + 2000)
      << "the labels were written while counted";
  EXPECT_EQ(modtest::AllocationsDuring([&] { Draw(2000, without_entry, not_player); }), 0u)
      << "PowerNameplateHook, draws without a label";
  hostsim::SetNameplateShown(0);
  EXPECT_EQ(modtest::AllocationsDuring([&] { Draw(2000, labelled, labelled); }), 0u)
      << "PowerNameplateHook, hidden nameplates";
  hostsim::SetNameplateShown(1);
  EXPECT_EQ(modtest::AllocationsDuring([] {
              for (std::int32_t id = 1; id <= 20; ++id) game::RemoveCharacter(id);
            }),
            0u)
      << "RemoveCharacterHook, 20 players";
}

}  // namespace
