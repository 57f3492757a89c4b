// Frames with every mod started: every frame checked, and the heap in use at the end the
// same as after the first thousand frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "heap_usage.h"
#include "reliability_support.h"
#include "scenario.h"

namespace {

using reliability::ModId;

class SoakTest : public modtest::HostTest {};

// 150,000 frames: a leak in every frame shows after the warm-up, a container that grows by one
// element a frame once it outgrows what it had reserved then (by 1,500 frames when tried), and
// a leak once every 65,536 frames (a 16-bit counter's wrap) twice. A million with MODS_LONG=1.
constexpr long kFrames = 150000;
constexpr long kLongFrames = 1000000;

TEST_F(SoakTest, FramesWithAllModsKeepTheHeap) {
  reliability::Scenario scenario;
  std::vector<ModId> running;
  for (ModId id : reliability::AllMods()) {
    StartMod(reliability::ShortName(id), scenario.settings_dir());
    running.push_back(id);
  }

  constexpr long kWarmUpFrames = 1000;
  const long frames = reliability::LongRun() ? kLongFrames : kFrames;
  std::size_t after_warm_up = 0;
  for (long frame = 1; frame <= frames; ++frame) {
    const std::string failure = scenario.Frame(running);
    if (!failure.empty()) FAIL() << "frame " << frame << ": " << failure;
    if (frame == kWarmUpFrames) after_warm_up = reliability::HeapBytesInUse();
  }
  if (reliability::HeapUsageAvailable()) {
    EXPECT_EQ(reliability::HeapBytesInUse(), after_warm_up) << "heap bytes in use";
  }
}

}  // namespace
