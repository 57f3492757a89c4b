// mod_clock's per-frame hook allocates nothing, whether it is throttled or refreshes the label.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

namespace game = hostsim::game;

// The clock hook is measured in two phases: 200 updates spaced far enough apart to refresh the
// label, then 200 close together that must be throttled. The second phase continues from the time
// value the first one left in t, so their order matters.
class ClockAllocationTest : public modtest::CountingHostTest {};

TEST_F(ClockAllocationTest, ThrottledAndRefreshingUpdatesAllocateNothing) {
  modtest::FixTimeZone();
  modtest::SettingsFolder settings;
  settings.Write("vornik.mod.clock", "%H:%M:%S %d.%m.%y\n");
  StartCountedMod("clock", settings.dir());
  void* label = hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
  hostsim::SetPendingServerTimeText("[07-14 10:20:30:00]");
  game::ServerTimeUpdate(7);
  // Stops the test if the label is not found, since the updates below would then have nothing to
  // refresh.
  ASSERT_EQ(game::LabelLookup(), 1);

  std::uint32_t t = 5000;
  EXPECT_EQ(modtest::AllocationsDuring([&] {
              for (int i = 0; i < 200; ++i) {
                hostsim::AdvanceTicks(1000);
                // The time runs from 6000 to 205000 in steps of 1000.
                game::ClockUpdate(t += 1000);
              }
            }),
            0u)
      << "ClockUpdateHook, refreshing";
  EXPECT_NE(hostsim::ElementCaption(label), "");
  const std::size_t captions = hostsim::CountOf(hostsim::Routine::kSetLabelCaption);
  EXPECT_EQ(modtest::AllocationsDuring([&] {
              // These times stay within t + 1 to t + 200, short of the 1000 step used for
              // refreshing.
              for (int i = 0; i < 200; ++i) game::ClockUpdate(t + 1 + i % 900);
            }),
            0u)
      << "ClockUpdateHook, throttled";
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kSetLabelCaption), captions)
      << "a throttled update leaves the label alone";
}

}  // namespace
