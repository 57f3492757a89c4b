// Mods started and stopped on the main thread while a second thread, the host's own, calls
// every hooked host routine through its fixed address in a tight loop: no crash, no
// replacement entered twice in one call, and every call shows either the hooked or the bare
// host's behaviour. Each case runs a fixed number of cycles (HOOK_LIVE_CYCLES multiplies it,
// for longer runs: scripts/soak-live; ten times under MODS_LONG=1), or fewer where a minute
// (times the same factor) is not enough for them, and prints what it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "host_loop.h"

namespace {

using live::Group;
using Clock = std::chrono::steady_clock;

struct ModCase {
  const char* name;
  std::vector<Group> groups;  // where its hooks show
};

void PrintTo(const ModCase& mod, std::ostream* out) {
  *out << mod.name;
}

// Every mod of cmake/ModList.cmake: the seven (the lifecycle's ModId order), then each mod made
// with scripts/new-mod with the group of its routine.
const std::vector<ModCase>& AllMods() {
  static const std::vector<ModCase> mods = [] {
    std::vector<ModCase> all = {
        {"clock", {Group::kClock}},
        {"enemy", {Group::kHostility, Group::kNameplate}},
        {"power", {Group::kNameplate}},
        {"social", {Group::kSocial}},
        {"cooldown", {Group::kCooldown}},
        {"itemlv", {Group::kItemIcon, Group::kItemInBox}},
        {"title", {Group::kTitle, Group::kNameplate}},
    };
    for (reliability::ModId id : reliability::AllMods()) {
      if (const hostsim::RoutineRow* kit = reliability::KitRoutineOf(id)) {
        all.push_back({kit->mod, {live::KitGroup(kit->mod)}});
      }
    }
    return all;
  }();
  return mods;
}

constexpr int kCalibrationRounds = 20;

// A case ends after this many seconds (times the same factor as its cycles) even when its
// cycles are not done: where processors are few and busy with other entries, a thousand
// cycles took longer than the entry's time limit, while the faults these cases catch show in
// the first cycles. A hang still meets the limit.
constexpr long kSecondsAtMost = 60;

// The cycles a case runs: its own number, times HOOK_LIVE_CYCLES when that is set, or ten
// times in the long runs (MODS_LONG=1).
long CyclesFor(long base) {
  const char* set = std::getenv("HOOK_LIVE_CYCLES");
  const char* long_runs = std::getenv("MODS_LONG");
  const bool longer = long_runs != nullptr && std::string(long_runs) == "1";
  const double times = set != nullptr ? std::atof(set) : longer ? 10.0 : 1.0;
  return times > 0 ? static_cast<long>(base * times + 0.5) : base;
}

// Under Wine each commit holds every thread for about 10 ms, so a cycle costs far more there.
// The faults these cases have caught (a replacement reaching itself through its slot, a hook
// left behind) show in the first cycles; the rules of a commit under a running thread are
// each guarded by a case of hookkit's own thread tests.
// The sanitizers' build runs them to find memory errors on these paths, which show as early;
// each of its cycles costs several times a plain one.
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
constexpr long kCyclesPerMod = 300;
#else
constexpr long kCyclesPerMod = 1000;
#endif

class LiveThreadsTest : public modtest::HostTest {
 protected:
  // Waits until the host's thread has made a few more calls, so that every state the hooks
  // pass through is met by calls in flight.
  static void LetTheHostRun(const live::HostLoop& loop) {
    const long seen = loop.calls();
    while (loop.calls() < seen + 4 && !loop.failed()) std::this_thread::yield();
  }

  static void Report(const char* what, long cycles, const live::HostLoop& loop,
                     Clock::duration took) {
    long hooked = 0;
    for (int g = 0; g < live::GroupCount(); ++g) hooked += loop.hooked(static_cast<Group>(g));
    std::printf(
        "live threads: %s: %ld cycles, %ld host calls (%ld checked groups hooked) in %.1f s\n",
        what, cycles, loop.calls(), hooked, std::chrono::duration<double>(took).count());
  }

  // Every group the case's mods hook was seen both ways.
  static void ExpectBothWays(const live::HostLoop& loop, const std::vector<Group>& groups) {
    for (Group group : groups) {
      EXPECT_GT(loop.hooked(group), 0) << live::GroupName(group);
      EXPECT_GT(loop.unhooked(group), 0) << live::GroupName(group);
    }
  }
};

class OneModLive : public LiveThreadsTest, public ::testing::WithParamInterface<ModCase> {};

TEST_P(OneModLive, StartsAndStopsWhileTheHostCallsItsRoutines) {
  const long kCycles = CyclesFor(kCyclesPerMod);
  const ModCase& wanted = GetParam();
  reliability::World world;
  loader::Mod& mod = LoadMod(wanted.name);
  live::HostLoop loop(world);
  mod.Start(world.settings.dir());
  loop.Calibrate(kCalibrationRounds);
  mod.Stop();
  loop.Calibrate(kCalibrationRounds);

  loop.Start();
  const Clock::time_point begin = Clock::now();
  const Clock::time_point give_up = begin + std::chrono::seconds(CyclesFor(kSecondsAtMost));
  long cycles = 0;
  while (!loop.failed() && cycles < kCycles && Clock::now() < give_up) {
    mod.Start(world.settings.dir());
    LetTheHostRun(loop);
    mod.Stop();
    LetTheHostRun(loop);
    ++cycles;
  }
  loop.Finish();
  Report(wanted.name, cycles, loop, Clock::now() - begin);
  ASSERT_FALSE(loop.failed()) << "cycle " << cycles << ": " << loop.failure();
  ExpectBothWays(loop, wanted.groups);
}

INSTANTIATE_TEST_SUITE_P(EachMod, OneModLive, ::testing::ValuesIn(AllMods()),
                         [](const ::testing::TestParamInfo<ModCase>& info) {
                           return std::string(info.param.name);
                         });

// All mods started in a random order and stopped in another: DrawNameplate's three hooks are
// added on top of each other and taken out of the middle of their chain as often as from its
// top.
TEST_F(LiveThreadsTest, AllModsStartAndStopInVaryingOrders) {
  const long kCycles = CyclesFor(100);
  reliability::World world;
  std::vector<loader::Mod*> mods;
  for (const ModCase& wanted : AllMods()) mods.push_back(&LoadMod(wanted.name));
  live::HostLoop loop(world);
  for (loader::Mod* mod : mods) mod->Start(world.settings.dir());
  loop.Calibrate(kCalibrationRounds);
  for (loader::Mod* mod : mods) mod->Stop();
  loop.Calibrate(kCalibrationRounds);

  // Stopping one of DrawNameplate's hooks while a later-started one still runs splices it out
  // of the middle of the chain.
  std::atomic<long> splices{0};
  loop.WatchSplices(&splices);
  const std::vector<std::size_t> nameplate_mods = {1, 2, 6};  // enemy, power, title
  auto on_nameplate = [&](std::size_t i) {
    return std::find(nameplate_mods.begin(), nameplate_mods.end(), i) != nameplate_mods.end();
  };
  std::mt19937 random(20261225);
  std::vector<std::size_t> start_order(mods.size());
  for (std::size_t i = 0; i < mods.size(); ++i) start_order[i] = i;
  std::vector<std::size_t> stop_order = start_order;

  loop.Start();
  const Clock::time_point begin = Clock::now();
  const Clock::time_point give_up = begin + std::chrono::seconds(CyclesFor(kSecondsAtMost));
  long cycles = 0;
  while (!loop.failed() && cycles < kCycles && Clock::now() < give_up) {
    std::shuffle(start_order.begin(), start_order.end(), random);
    std::shuffle(stop_order.begin(), stop_order.end(), random);
    for (std::size_t i : start_order) mods[i]->Start(world.settings.dir());
    LetTheHostRun(loop);
    std::vector<std::size_t> running = start_order;
    for (std::size_t i : stop_order) {
      const auto at = std::find(running.begin(), running.end(), i);
      const bool splice = on_nameplate(i) && std::any_of(at + 1, running.end(), on_nameplate);
      if (splice) splices.fetch_add(1);
      mods[i]->Stop();
      if (splice) splices.fetch_add(1);
      running.erase(at);
    }
    LetTheHostRun(loop);
    ++cycles;
  }
  loop.Finish();
  Report("all mods", cycles, loop, Clock::now() - begin);
  std::printf(
      "live threads: all mods: %ld splices; %ld calls overlapping one entered the "
      "routine again from its top\n",
      splices.load() / 2, loop.reentered_after_splice());
  ASSERT_FALSE(loop.failed()) << "cycle " << cycles << ": " << loop.failure();
  std::vector<Group> every;
  for (int g = 0; g < live::GroupCount(); ++g) every.push_back(static_cast<Group>(g));
  ExpectBothWays(loop, every);
}

}  // namespace
