// A million frames with all seven mods started: every frame checked, and the heap in use at
// the end the same as after the first thousand frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "heap_usage.h"
#include "scenario.h"

namespace {

using reliability::ModId;

class SoakTest : public modtest::HostTest {};

TEST_F(SoakTest, MillionFramesWithAllSevenMods) {
  reliability::Scenario scenario;
  std::vector<ModId> running;
  for (ModId id : reliability::kAllMods) {
    StartMod(reliability::ShortName(id), scenario.settings_dir());
    running.push_back(id);
  }

  constexpr long kWarmUpFrames = 1000;
  constexpr long kFrames = 1000000;
  std::size_t after_warm_up = 0;
  for (long frame = 1; frame <= kFrames; ++frame) {
    const std::string failure = scenario.Frame(running);
    if (!failure.empty()) FAIL() << "frame " << frame << ": " << failure;
    if (frame == kWarmUpFrames) after_warm_up = reliability::HeapBytesInUse();
  }
  if (reliability::HeapUsageAvailable()) {
    EXPECT_EQ(reliability::HeapBytesInUse(), after_warm_up) << "heap bytes in use";
  }
}

}  // namespace
