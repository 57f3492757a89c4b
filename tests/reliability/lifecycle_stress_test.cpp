// All mods in one simulated host, loaded, started, stopped and unloaded in a seeded
// random order, any mod at any time, as a loader may choose: after every step a frame runs
// every hooked routine and checks that exactly the started mods' hooks run, DrawNameplate's
// three in chain order (the last started first). After the last unload every host routine
// holds its laid-out bytes again and the heap is back where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "heap_usage.h"
#include "reliability_support.h"
#include "scenario.h"

namespace {

using reliability::AllMods;
using reliability::ModCount;
using reliability::ModId;

enum class Phase { kUnloaded, kLoaded, kStarted, kStopped };

// Steps of one seeded run, from faults put in on purpose and the step that caught each: a Stop
// that leaves its first or its last hook in place and a Start that installs its hooks twice
// (each for every mod), a chain hook removed from the middle as if it were the top one, a
// removal that leaves the jump in place: over seeds 1-100 each was caught within 250 steps
// (half of them within 43; the seed the test uses within 46); 64 bytes leaked in every Start or
// every Stop of any one mod: over seeds 1-30 within 151 steps. Twice the worst; MODS_LONG=1 runs 40
// times as many.
constexpr int kStepsPerRun = 500;
constexpr int kLongStepsPerRun = 20000;
// Cycles of one mod whose heap is counted (after the warm-up): with the counts compared
// exactly, a leak that happens at least once in that many cycles shows. 200 with MODS_LONG=1.
constexpr int kUnloadCycles = 20;
constexpr int kLongUnloadCycles = 200;
// Cycles before the heap is counted. The dynamic loader makes allocations of its own that stay
// for the process's life during the first loads of a module (glibc: up to about the seventh;
// with fewer than 8 cycles of each mod first, runs of a few dozen steps differed by a few
// hundred bytes without any leak); after these the count must not move.
constexpr int kWarmUpCycles = 10;

class LifecycleStressTest : public modtest::HostTest {
 protected:
  struct Slot {
    std::unique_ptr<loader::Mod> mod;
    Phase phase = Phase::kUnloaded;
  };

  void Load(ModId id) {
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    slot.mod = modtest::LoadMod(reliability::ShortName(id));
    ASSERT_NE(slot.mod, nullptr);
    slot.phase = Phase::kLoaded;
  }
  void Start(ModId id) {
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    slot.mod->Start(scenario_->settings_dir());
    slot.phase = Phase::kStarted;
    running_.push_back(id);
  }
  void Stop(ModId id) {
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    slot.mod->Stop();
    slot.phase = Phase::kStopped;
    running_.erase(std::find(running_.begin(), running_.end(), id));
  }
  // A started mod is stopped by the loader on its way out.
  void Unload(ModId id) {
    Slot& slot = slots_[static_cast<std::size_t>(id)];
    if (slot.phase == Phase::kStarted)
      running_.erase(std::find(running_.begin(), running_.end(), id));
    slot.mod.reset();
    slot.phase = Phase::kUnloaded;
  }

  // One step for `id` that its phase allows; returns its description.
  std::string Step(ModId id, std::mt19937& random) {
    const std::string name = reliability::ShortName(id);
    switch (slots_[static_cast<std::size_t>(id)].phase) {
      case Phase::kUnloaded:
        Load(id);
        return "load " + name;
      case Phase::kLoaded:
        if (random() % 4 != 0) {
          Start(id);
          return "start " + name;
        }
        Unload(id);
        return "unload (never started) " + name;
      case Phase::kStarted:
        if (random() % 4 != 0) {
          Stop(id);
          return "stop " + name;
        }
        Unload(id);
        return "unload (running) " + name;
      case Phase::kStopped:
        Unload(id);
        return "unload " + name;
    }
    return "";
  }

  // Each mod loaded, started, stopped and unloaded `cycles` times.
  void CycleEachMod(int cycles) {
    for (ModId id : AllMods()) {
      for (int i = 0; i < cycles; ++i) {
        Load(id);
        Start(id);
        Stop(id);
        Unload(id);
      }
    }
  }

  void UnloadAll() {
    for (ModId id : AllMods()) Unload(id);
  }

  static bool AllStubsAsLaidOut(std::string* changed) {
    for (const hostsim::StubInfo& stub : hostsim::Stubs()) {
      if (hostsim::CurrentBytes(stub.address, stub.bytes.size()) != stub.bytes) {
        *changed = hostsim::RoutineName(stub.routine);
        return false;
      }
    }
    return true;
  }

  // With every mod unloaded: drops the scenario and resets the simulator, which keeps a
  // record of every call (e.g. of every picture a mod ever loaded) until then. Returns the
  // heap in use afterwards.
  std::size_t ResetHost() {
    scenario_.reset();
    hostsim::ClearEvents();
    HostTest::SetUp();
    return reliability::HeapBytesInUse();
  }

  // Random steps from a fresh scenario, a frame checked after each; then every mod unloaded
  // and every host routine as laid out.
  void RunSequence(unsigned seed) {
    scenario_ = std::make_unique<reliability::Scenario>();
    const int kSteps = reliability::LongRun() ? kLongStepsPerRun : kStepsPerRun;
    std::mt19937 random(seed);
    std::vector<std::string> recent;
    for (int step = 0; step < kSteps; ++step) {
      const ModId id = AllMods()[random() % ModCount()];
      const std::string what = Step(id, random);
      if (HasFatalFailure()) return;
      recent.push_back(what);
      if (recent.size() > 12) recent.erase(recent.begin());
      const std::string failure = scenario_->Frame(running_);
      if (!failure.empty()) {
        std::string history;
        for (const std::string& line : recent) history += "\n  " + line;
        FAIL() << "step " << step << ": " << failure << "\nlast steps:" << history;
      }
    }
    UnloadAll();
    ASSERT_EQ(scenario_->Frame(running_), "");
    std::string changed;
    EXPECT_TRUE(AllStubsAsLaidOut(&changed)) << changed << " is not as laid out";
  }

  std::unique_ptr<reliability::Scenario> scenario_;
  std::vector<Slot> slots_ = std::vector<Slot>(ModCount());
  std::vector<ModId> running_;
};

TEST_F(LifecycleStressTest, SeededRandomOrderOfAllMods) {
  constexpr unsigned kSeed = 20261222;
  if (!reliability::HeapUsageSurvivesUnloading()) {
    RunSequence(kSeed);
    return;
  }
  // Where the heap count survives unloading, the same sequence twice. What the process keeps
  // once for objects it has loaded (the dynamic loader's and the C runtime's bookkeeping, e.g.
  // the exit-handler list, which grows with how loads and unloads interleave) is all there
  // after the warm-up and the first run; whatever a load, start, stop or unload leaks would be
  // there twice.
  scenario_ = std::make_unique<reliability::Scenario>();
  CycleEachMod(kWarmUpCycles);
  ResetHost();
  RunSequence(kSeed);
  if (HasFatalFailure()) return;
  const std::size_t after_first = ResetHost();
  RunSequence(kSeed);
  if (HasFatalFailure()) return;
  const std::size_t after_second = ResetHost();
  if (after_second == after_first) return;
  // Rarely (seen once in many runs, under load) the second run still adds a little of that
  // bookkeeping (1,088 bytes). A leak would grow again with a third run; bookkeeping does not.
  RunSequence(kSeed);
  if (HasFatalFailure()) return;
  const std::size_t after_third = ResetHost();
  EXPECT_EQ(after_third, after_second)
      << "heap bytes in use after the last unload (first run: " << after_first << ")";
}

// Each mod loaded, started, stopped and unloaded many times gives back what it took: its
// module state, what its C++ runtime takes (win32: each DLL has its own runtime) and its hook
// blocks. Where a load and unload leaves something of the runtime's behind (heap_usage.h),
// Start and Stop still give back all they take: the cycles leave what as many loads and
// unloads alone leave.
TEST_F(LifecycleStressTest, UnloadGivesTheHeapBack) {
  if (!reliability::HeapUsageAvailable()) GTEST_SKIP() << "no heap count here";
  scenario_ = std::make_unique<reliability::Scenario>();
  const int cycles = reliability::LongRun() ? kLongUnloadCycles : kUnloadCycles;
  for (ModId id : AllMods()) {
    SCOPED_TRACE(reliability::ShortName(id));
    // The heap bytes that `cycles` cycles leave in use, after kWarmUpCycles of them.
    auto left_by_cycles = [&](bool start_and_stop) {
      auto cycle = [&] {
        Load(id);
        if (start_and_stop) {
          Start(id);
          Stop(id);
        }
        Unload(id);
      };
      for (int i = 0; i < kWarmUpCycles; ++i) cycle();
      const std::size_t before = reliability::HeapBytesInUse();
      for (int i = 0; i < cycles; ++i) cycle();
      return static_cast<long>(reliability::HeapBytesInUse()) - static_cast<long>(before);
    };
    const long left = left_by_cycles(true);
    if (reliability::HeapUsageSurvivesUnloading()) {
      EXPECT_EQ(left, 0);
      continue;
    }
    const long spread = static_cast<long>(reliability::HeapLeftByUnloadsSpread());
    const long left_by_loads = left_by_cycles(false);
    EXPECT_GE(left, left_by_loads - spread);
    EXPECT_LE(left, left_by_loads + spread) << "left by Start and Stop";
    EXPECT_LE(left, static_cast<long>(cycles * reliability::HeapLeftByOneUnload()));
  }
}

// The same machinery on the order that stresses the chain most: the three nameplate mods
// started in every order and stopped in every order.
TEST_F(LifecycleStressTest, NameplateChainInEveryStartAndStopOrder) {
  scenario_ = std::make_unique<reliability::Scenario>();
  std::array<ModId, 3> start = {ModId::kEnemy, ModId::kPower, ModId::kTitle};
  std::sort(start.begin(), start.end());
  do {
    std::array<ModId, 3> stop = start;
    std::sort(stop.begin(), stop.end());
    do {
      for (ModId id : start) Load(id);
      for (ModId id : start) {
        Start(id);
        ASSERT_EQ(scenario_->Frame(running_), "");
      }
      for (ModId id : stop) {
        Stop(id);
        ASSERT_EQ(scenario_->Frame(running_), "");
      }
      UnloadAll();
    } while (std::next_permutation(stop.begin(), stop.end()));
  } while (std::next_permutation(start.begin(), start.end()));
  std::string changed;
  EXPECT_TRUE(AllStubsAsLaidOut(&changed)) << changed << " is not as laid out";
}

#ifdef _WIN32
// The next TLS index this process would get, taken and given straight back.
DWORD NextFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  TlsFree(index);
  return index;
}

// Whatever TLS index a mod DLL takes it gives back when it is unloaded, however far the mod
// got: never started, running, or stopped.
TEST_F(LifecycleStressTest, UnloadGivesTheTlsIndexBack) {
  scenario_ = std::make_unique<reliability::Scenario>();
  const struct {
    const char* what;
    bool start;
    bool stop;
  } kEnds[] = {{"never started", false, false}, {"running", true, false}, {"stopped", true, true}};
  for (ModId id : AllMods()) {
    SCOPED_TRACE(reliability::ShortName(id));
    for (const auto& end : kEnds) {
      SCOPED_TRACE(end.what);
      auto cycle = [&] {
        Load(id);
        if (end.start) Start(id);
        if (end.stop) Stop(id);
        Unload(id);
      };
      cycle();  // whatever the process takes once, e.g. for a system DLL a mod imports
      const DWORD before = NextFreeTlsIndex();
      for (int i = 0; i < 3; ++i) cycle();
      EXPECT_EQ(NextFreeTlsIndex(), before);
    }
  }
}

// Far more loads in one process than it has TLS indexes (1088): a load that leaves its index
// behind makes the one after the 1088th abort the process.
TEST_F(LifecycleStressTest, ThousandsOfLoadsInOneProcess) {
  for (int i = 0; i < 2000; ++i) {
    std::unique_ptr<loader::Mod> mod = modtest::LoadMod("cooldown");
    ASSERT_NE(mod, nullptr) << "load " << i;
  }
}
#endif

}  // namespace
