// The host's own thread, as a live game runs it: a second thread that calls every hooked host
// routine through its fixed address in a tight loop while the main thread starts and stops
// mods. Each call is checked on its own: it must show either the behaviour of the hooks on it
// or that of the bare host, never something in between, and no replacement may run twice in
// one call (the simulator's stack depth of the call must stay within what the calls showed
// with every mod of the case started).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <hostsim/kit.h>

#include "scenario.h"

namespace live {

// The routines one round calls, each with the calls it needs before it.
enum class Group {
  kClock,      // ServerTimeUpdate, LabelLookup, ClockUpdate
  kHostility,  // EnterMap, IsHostile
  kNameplate,  // RemoveCharacter, ServerMessageHandler, DrawNameplate, RenderFrame
  kSocial,     // HandleControlClick
  kCooldown,   // DrawUiCell, DrawSkillCooldown
  kItemIcon,   // DrawItemIcon
  kItemInBox,  // DrawItemIconInBox
  kTitle,      // GetTitleText
  // Then one group for each routine laid out for a mod made with scripts/new-mod:
  // Group(kHandWiredGroups + its place in hostsim::KitRoutines()).
};
inline constexpr int kHandWiredGroups = 8;
// Every group: the eight, then one per kit routine.
int GroupCount();
// The group of the routine laid out for the kit mod `mod`, which must have one.
Group KitGroup(const std::string& mod);

class HostLoop {
 public:
  explicit HostLoop(reliability::World& world);
  ~HostLoop();
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;

  // Runs `rounds` rounds and keeps the deepest stack each group reached as its limit; called
  // with the case's mods all started and again with all stopped. Then the loop runs from
  // Start until Finish, checking every call.
  void Calibrate(int rounds);
  void Start();
  void Finish();

  // A counter the main thread makes odd while it stops a hook lower in DrawNameplate's chain
  // than another one (a splice), and even again after. A call that overlaps a splice may
  // enter the routine from its top once more: the removed replacement was already running
  // and calls through its slot, which the Detours contract points back at the routine. Such
  // a call may show the hooks above it twice (never more); it is counted apart.
  void WatchSplices(const std::atomic<long>* splices) { splices_ = splices; }
  long reentered_after_splice() const { return reentered_after_splice_.load(); }

  bool failed() const { return failed_.load(); }
  std::string failure() const;
  long calls() const { return calls_.load(); }
  long hooked(Group group) const { return hooked_[static_cast<int>(group)].load(); }
  long unhooked(Group group) const { return unhooked_[static_cast<int>(group)].load(); }

 private:
  enum class Seen { kUnhooked, kHooked };
  struct Outcome {
    bool ok;
    Seen seen;
    std::string what;
    bool reentered_after_splice = false;
  };

  void Run();
  void Round(bool check);
  void Account(Group group, const Outcome& outcome, bool check);
  std::uint32_t DeepestEvent() const;

  Outcome Clock();
  Outcome Hostility();
  Outcome Nameplate();
  Outcome Social();
  Outcome Cooldown();
  Outcome ItemIcon(bool in_box);
  Outcome Title();
  Outcome Kit(const hostsim::RoutineRow& routine);

  reliability::World& world_;
  std::uint32_t clock_time_ = 0;
  std::vector<std::uint32_t> depth_limit_ = std::vector<std::uint32_t>(GroupCount());
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<long> calls_{0};
  std::atomic<long> reentered_after_splice_{0};
  const std::atomic<long>* splices_ = nullptr;
  std::vector<std::atomic<long>> hooked_ = std::vector<std::atomic<long>>(GroupCount());
  std::vector<std::atomic<long>> unhooked_ = std::vector<std::atomic<long>>(GroupCount());
  mutable std::mutex failure_mutex_;
  std::string failure_;
  std::thread thread_;
};

const char* GroupName(Group group);

}  // namespace live
