/*
 * Calls the simulated host's routines round after round and judges, from the events they record,
 * whether mods' hooks or the bare host answered. A group's method clears the events, makes its
 * calls and returns an Outcome, and Account then turns that and the events still in the list into
 * a stack limit, a count or a failure. Calibrate has to come before Start, because the limits
 * begin at 0 and a checked call that goes deeper than its limit fails. Start runs the rounds on a
 * second thread until Finish or a failure. The counters and flags are atomic and the failure text
 * has a mutex, but depth_limit_ has neither, so it must not be written while the loop runs.
 */
#include "host_loop.h"

#include <hostsim/hostsim.h>

#include <algorithm>
#include <cstring>

namespace live {
namespace {

namespace game = hostsim::game;
using hostsim::CountOf;
using hostsim::Routine;

using namespace reliability;  // the world's records and what they make the mods show

constexpr std::int32_t kUnknownId = 99;

// Text of the only event of `routine`, or "" when there is none.
std::string TextOf(Routine routine) {
  // With several events of the routine the first one's text is returned, so callers look at
  // CountOf before they trust the text to be the only one.
  for (const hostsim::Event& event : hostsim::Events()) {
    if (event.routine == routine) return event.text;
  }
  return "";
}

// "HH:MM:SS", as the clock's settings format it.
bool IsClockText(const std::string& text) {
  // Checks the shape only: eight characters with colons at 2 and 5. Which time is shown is not
  // compared.
  return text.size() == 8 && text[2] == ':' && text[5] == ':';
}

}  // namespace

// Sizes the per-group vectors when a HostLoop is constructed: with two kit routines it gives 10,
// for indices 0 to 9. The kit list must not grow while a loop exists.
int GroupCount() {
  return kHandWiredGroups + static_cast<int>(hostsim::KitRoutines().size());
}

Group KitGroup(const std::string& mod) {
  const auto& kit = hostsim::KitRoutines();
  // The third kit row (i = 2) becomes group 10. A mod without a row ends the search at kit.size(),
  // which gives a group one past the last, with no counter behind it.
  std::size_t i = 0;
  while (i < kit.size() && mod != kit[i].mod) ++i;
  return static_cast<Group>(kHandWiredGroups + static_cast<int>(i));
}

const char* GroupName(Group group) {
  const int index = static_cast<int>(group);
  // Kit groups have no enumerator, so they are sorted out before the switch: index 9 names the
  // routine of kit row 1.
  if (index >= kHandWiredGroups) {
    return hostsim::RoutineName(hostsim::KitRoutines().at(index - kHandWiredGroups).routine);
  }
  switch (group) {
    case Group::kClock:
      return "clock";
    case Group::kHostility:
      return "hostility";
    case Group::kNameplate:
      return "nameplate";
    case Group::kSocial:
      return "social";
    case Group::kCooldown:
      return "cooldown";
    case Group::kItemIcon:
      return "item icon";
    case Group::kItemInBox:
      return "item icon in box";
    case Group::kTitle:
      return "title";
  }
  return "?";
}

// Only a reference is kept, so the world must outlive the loop and its thread.
HostLoop::HostLoop(reliability::World& world) : world_(world) {}

// Destroying a std::thread that is still joinable ends the program, so a test that leaves early
// still gets its thread joined here.
HostLoop::~HostLoop() {
  Finish();
}

// Joined before it returns, so the limits are complete when Start creates the checking thread.
// Repeated calls only raise them, which lets one limit cover both the started and the stopped
// mods.
void HostLoop::Calibrate(int rounds) {
  std::thread calibration([this, rounds] {
    for (int i = 0; i < rounds; ++i) Round(false);
  });
  calibration.join();
}

// Good for one run: nothing sets stop_ back to false, so after Finish a new thread would leave Run
// at once and the wait below would not see the count move.
void HostLoop::Start() {
  // Calibration has counted calls already: the loop runs once the count moves on from here.
  // Until then the thread may still be starting, with every signal blocked.
  const long before = calls_.load();
  thread_ = std::thread([this] { Run(); });
  while (calls_.load() == before && !failed_.load()) std::this_thread::yield();
}

void HostLoop::Finish() {
  // The flag is read between rounds, so the round in progress is completed first. A second Finish
  // finds nothing to join, which the destructor relies on.
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

std::string HostLoop::failure() const {
  std::lock_guard<std::mutex> lock(failure_mutex_);
  return failure_;
}

void HostLoop::Run() {
  // Relaxed reads are enough, since the flags only end the loop. What the thread wrote reaches the
  // main thread through the join or the failure mutex.
  while (!stop_.load(std::memory_order_relaxed) && !failed_.load(std::memory_order_relaxed)) {
    Round(true);
  }
  hostsim::ClearEvents();
}

std::uint32_t HostLoop::DeepestEvent() const {
  std::uint32_t deepest = 0;
  // Covers the events since the last clear, and gives 0 for none. Kit clears before each of its
  // calls, so there it is the depth of the last call made.
  for (const hostsim::Event& event : hostsim::Events()) deepest = std::max(deepest, event.depth);
  return deepest;
}

void HostLoop::Account(Group group, const Outcome& outcome, bool check) {
  const int index = static_cast<int>(group);
  const std::uint32_t depth = DeepestEvent();
  // Calibration ignores the outcome and counts nothing as hooked or unhooked, so those counters
  // speak for checked calls alone.
  if (!check) {
    depth_limit_[index] = std::max(depth_limit_[index], depth);
    return;
  }
  std::string what;
  // An outcome's own complaint goes before the depth test. With a limit of 800 bytes, a depth of
  // 900 fails, but a call marked as re-entered after a splice may reach 1600, room for a second
  // pass through the chain.
  if (!outcome.ok) {
    what = outcome.what;
  } else if (depth > depth_limit_[index] * (outcome.reentered_after_splice ? 2 : 1)) {
    what = "a replacement ran twice: the call went " + std::to_string(depth) +
           " stack bytes deep, at most " + std::to_string(depth_limit_[index]) +
           " with every hook of the case in place";
  }
  if (!what.empty()) {
    std::string log;
    const auto& events = hostsim::Events();
    for (std::size_t i = 0; i < events.size() && i < 12; ++i) {
      log += "\n  " + hostsim::Describe(events[i]);
    }
    // The number is the total, not the rest: 15 events give 12 lines and then "15 events in all".
    if (events.size() > 12) log += "\n  ... " + std::to_string(events.size()) + " events in all";
    std::lock_guard<std::mutex> lock(failure_mutex_);
    // The round goes on after a failure, so later groups may fail too; the first message is kept.
    // failed_ is set after the text is stored, so whoever sees it finds the message in place.
    if (failure_.empty()) {
      failure_ = std::string(GroupName(group)) + ": " + what + " after call " +
                 std::to_string(calls_.load()) + "; the call's events:" + log;
    }
    failed_.store(true);
    return;
  }
  if (outcome.reentered_after_splice) reentered_after_splice_.fetch_add(1);
  (outcome.seen == Seen::kHooked ? hooked_ : unhooked_)[index].fetch_add(1);
}

// Each group's call and its Account belong together, because Account reads the events that the
// next group's method clears.
void HostLoop::Round(bool check) {
  Account(Group::kClock, Clock(), check);
  Account(Group::kHostility, Hostility(), check);
  Account(Group::kNameplate, Nameplate(), check);
  Account(Group::kSocial, Social(), check);
  Account(Group::kCooldown, Cooldown(), check);
  Account(Group::kItemIcon, ItemIcon(false), check);
  Account(Group::kItemInBox, ItemIcon(true), check);
  Account(Group::kTitle, Title(), check);
  const auto& kit = hostsim::KitRoutines();
  for (std::size_t i = 0; i < kit.size(); ++i) {
    Account(static_cast<Group>(kHandWiredGroups + static_cast<int>(i)), Kit(kit[i]), check);
  }
}

HostLoop::Outcome HostLoop::Clock() {
  hostsim::ClearEvents();
  game::ServerTimeUpdate(0);
  game::LabelLookup();
  clock_time_ += 1000;
  game::ClockUpdate(clock_time_);
  calls_.fetch_add(3, std::memory_order_relaxed);
  // The three called routines must reach the host exactly once, hooked or not. The two form
  // lookups may be absent, so for them only a second run is an error.
  if (CountOf(Routine::kServerTimeUpdate) != 1 || CountOf(Routine::kLabelLookup) != 1 ||
      CountOf(Routine::kClockUpdate) != 1 || CountOf(Routine::kFindForm) > 1 ||
      CountOf(Routine::kFindFormElement) > 1) {
    return {false, Seen::kUnhooked, "a host routine ran other than once"};
  }
  // Once the label is known, the hooked update captions it at every call (the time argument
  // moves on by a second each round).
  switch (CountOf(Routine::kSetLabelCaption)) {
    case 0:
      return {true, Seen::kUnhooked, ""};
    case 1:
      if (IsClockText(TextOf(Routine::kSetLabelCaption))) return {true, Seen::kHooked, ""};
      return {false, Seen::kHooked, "caption '" + TextOf(Routine::kSetLabelCaption) + "'"};
    default:
      return {false, Seen::kHooked, "the caption was set more than once"};
  }
}

HostLoop::Outcome HostLoop::Hostility() {
  hostsim::ClearEvents();
  game::EnterMap(world_.map);
  const std::uint8_t hostile = game::IsHostile(0, world_.player, world_.target);
  calls_.fetch_add(2, std::memory_order_relaxed);
  if (CountOf(Routine::kEnterMap) != 1 || CountOf(Routine::kInitPicture) > 1 ||
      CountOf(Routine::kLoadPicture) > 1) {
    return {false, Seen::kUnhooked, "a host routine ran other than once"};
  }
  // The answer and the host's count have to agree: 0 with the host asked once is the bare host, 1
  // with the host not asked is the hook. A 1 with the host asked as well is neither, and fails.
  const std::size_t asked = CountOf(Routine::kIsHostile);
  if (hostile == 0 && asked == 1) return {true, Seen::kUnhooked, ""};
  if (hostile == 1 && asked == 0) return {true, Seen::kHooked, ""};
  return {false, Seen::kUnhooked,
          "answer " + std::to_string(hostile) + " with the host asked " + std::to_string(asked) +
              " times"};
}

HostLoop::Outcome HostLoop::Nameplate() {
  const long splices_before = splices_ != nullptr ? splices_->load() : 0;
  hostsim::ClearEvents();
  // The same nameplate and message serve each round, so colour and cursor are put back first;
  // otherwise a round could be judged by what the one before left in them.
  hostsim::Set<std::uint32_t>(world_.nameplate, hostsim::off::nameplate::kNameColour,
                              kHostNameColour);
  hostsim::Set<std::uint32_t>(world_.power_message, hostsim::off::server_message::kCursor, 0);
  game::RemoveCharacter(kUnknownId);
  game::ServerMessageHandler(world_.power_message);
  game::DrawNameplate(world_.nameplate, 1.0f, 2.0f, 3.0f);
  game::RenderFrame();
  calls_.fetch_add(4, std::memory_order_relaxed);
  const long splices_after = splices_ != nullptr ? splices_->load() : 0;
  // The counter is odd during a splice. From 4 to 4 there was none, 4 to 5 and 5 to 5 overlap one.
  // Without a watched counter both samples are 0, so a doubled replacement is then an error.
  const bool during_splice = splices_before != splices_after || splices_before % 2 != 0;

  if (CountOf(Routine::kRemoveCharacter) != 1 || CountOf(Routine::kServerMessageHandler) != 1 ||
      CountOf(Routine::kDrawNameplate) != 1 || CountOf(Routine::kRenderFrame) != 1) {
    return {false, Seen::kUnhooked, "a host routine ran other than once"};
  }
  const std::size_t looked_up = CountOf(Routine::kFindCharacterById);  // power's removal hook
  const std::size_t read = CountOf(Routine::kReadMessageInt32);        // power's message hook
  const std::size_t circles = CountOf(Routine::kSetCharacterCircle);   // enemy
  const std::size_t titles = CountOf(Routine::kFindItemRecord);        // title
  const std::size_t labels = CountOf(Routine::kWriteText);             // power
  const std::size_t warnings = CountOf(Routine::kDrawPicture);         // enemy's frame hook
  // These hooks sit on other routines than DrawNameplate, so a splice excuses no repeat. A message
  // is read with three calls: 1 or 2 is half a read, 6 would be two.
  if (looked_up > 1 || (read != 0 && read != 3) || warnings > 1) {
    return {false, Seen::kHooked,
            "a replacement's work done more than once (or a message half read)"};
  }
  const bool twice = circles == 2 || titles == 2 || labels == 2;
  if (circles > 2 || titles > 2 || labels > 2 || (twice && !during_splice)) {
    return {false, Seen::kHooked, "a nameplate replacement ran more than once"};
  }
  if (labels >= 1 && TextOf(Routine::kWriteText) != kPowerLabel) {
    return {false, Seen::kHooked, "power label '" + TextOf(Routine::kWriteText) + "'"};
  }
  // The colour drawn is that of a colouring replacement that ran, or the host's own.
  std::uint32_t drawn = 0;
  for (const hostsim::Event& event : hostsim::Events()) {
    if (event.routine == Routine::kDrawNameplate) drawn = event.read.at(0);
  }
  // With both a circle and a title lookup either mod's colour passes, since the order of the hooks
  // in the chain depends on which mod started last.
  const bool colour_ok = (circles >= 1 && drawn == kEnemyColour) ||
                         (titles >= 1 && drawn == kTitleNameColour) ||
                         (circles == 0 && titles == 0 && drawn == kHostNameColour);
  if (!colour_ok) return {false, Seen::kHooked, "name drawn in 0x" + std::to_string(drawn)};
  // One trace is enough: the group counts as hooked when a single one of its mods shows, and as
  // unhooked only when none does.
  const bool any = looked_up + read + circles + titles + labels + warnings > 0;
  return {true, any ? Seen::kHooked : Seen::kUnhooked, "", twice};
}

HostLoop::Outcome HostLoop::Social() {
  hostsim::ClearEvents();
  hostsim::ClearShellOpens();
  game::HandleControlClick(world_.control);
  calls_.fetch_add(1, std::memory_order_relaxed);
  const std::size_t host = CountOf(Routine::kHandleControlClick);
  const auto& opens = hostsim::ShellOpens();
  // The click either reaches the host or opens the link. Both together, or neither, falls through
  // to the failure.
  if (host == 1 && opens.empty()) return {true, Seen::kUnhooked, ""};
  if (host == 0 && opens.size() == 1 && opens[0].file == kLink) return {true, Seen::kHooked, ""};
  return {false, Seen::kHooked,
          "host ran " + std::to_string(host) + " times, " + std::to_string(opens.size()) +
              " links opened"};
}

HostLoop::Outcome HostLoop::Cooldown() {
  hostsim::ClearEvents();
  game::DrawUiCell(world_.skill_cell, 40, 50);
  game::DrawSkillCooldown(world_.cooldown, 40, 50);
  calls_.fetch_add(2, std::memory_order_relaxed);
  if (CountOf(Routine::kDrawUiCell) != 1 || CountOf(Routine::kDrawSkillCooldown) != 1) {
    return {false, Seen::kUnhooked, "a host routine ran other than once"};
  }
  // Both host routines run once in either state, so the number of texts written is what tells
  // hooked from bare.
  switch (CountOf(Routine::kWriteText)) {
    case 0:
      return {true, Seen::kUnhooked, ""};
    case 1:
      if (TextOf(Routine::kWriteText) == kCooldownText) return {true, Seen::kHooked, ""};
      return {false, Seen::kHooked, "text '" + TextOf(Routine::kWriteText) + "'"};
    default:
      return {false, Seen::kHooked, "the text was written more than once"};
  }
}

HostLoop::Outcome HostLoop::ItemIcon(bool in_box) {
  hostsim::ClearEvents();
  if (in_box) {
    game::DrawItemIconInBox(world_.icon, 100, 200, 40, 40);
  } else {
    game::DrawItemIcon(world_.icon, 100, 200);
  }
  calls_.fetch_add(1, std::memory_order_relaxed);
  const Routine host = in_box ? Routine::kDrawItemIconInBox : Routine::kDrawItemIcon;
  if (CountOf(host) != 1) return {false, Seen::kUnhooked, "the host ran other than once"};
  const std::size_t boxes = CountOf(Routine::kFillRectangle);
  const std::size_t badges = CountOf(Routine::kWriteTextPlain);
  if (boxes == 0 && badges == 0) return {true, Seen::kUnhooked, ""};
  // Rectangle and badge must come as a pair; one without the other is a replacement half done.
  if (boxes == 1 && badges == 1 && TextOf(Routine::kWriteTextPlain) == kBadgeText) {
    return {true, Seen::kHooked, ""};
  }
  return {false, Seen::kHooked,
          std::to_string(boxes) + " rectangles and " + std::to_string(badges) + " badges"};
}

HostLoop::Outcome HostLoop::Title() {
  hostsim::ClearEvents();
  // Buffer and colour are fresh for each call, so a result left by an earlier one cannot pass for
  // this one's.
  char text[128] = {};
  std::uint32_t colour = 0;
  game::GetTitleText(kTitleItem, text, &colour);
  calls_.fetch_add(1, std::memory_order_relaxed);
  const std::size_t host = CountOf(Routine::kGetTitleText);
  if (host == 1 && std::strcmp(text, hostsim::kHostTitleText) == 0) {
    return {true, Seen::kUnhooked, ""};
  }
  if (host == 0 && std::strcmp(text, kTitleText) == 0 && colour == kTitleColour) {
    return {true, Seen::kHooked, ""};
  }
  return {false, Seen::kHooked,
          "host ran " + std::to_string(host) + " times, text '" + std::string(text) + "'"};
}

// A kit mod's calls, each as its host_calls.txt says: hooked, the host gets what the file says;
// unhooked, all the game gave. Whether the call met the hook shows in the routine's first
// byte, read before and after the call: hooked both times, the call met the hook; laid both
// times, it did not; a call that overlaps a change may have gone either way, and counts as
// unhooked.
HostLoop::Outcome HostLoop::Kit(const hostsim::RoutineRow& routine) {
  const auto first_byte = [&] {
    // The main thread changes this byte while the loop runs; volatile makes each use read memory
    // again.
    return *reinterpret_cast<const volatile std::uint8_t*>(routine.address);
  };
  const std::uint8_t laid = hostsim::StubBytes(routine.address).at(0);
  Seen seen = Seen::kHooked;
  const std::vector<KitHostCall> calls = KitHostCallsOf(routine.mod);
  // Without this an empty list would skip the loop and pass as hooked with nothing checked.
  if (calls.empty()) return {false, Seen::kUnhooked, "its host_calls.txt names no call"};
  for (const KitHostCall& call : calls) {
    hostsim::ClearEvents();
    const std::uint8_t before = first_byte();
    const std::uint32_t answer =
        hostsim::CallKitRoutine(routine, call.game_receiver, call.game_words);
    const std::uint8_t after = first_byte();
    calls_.fetch_add(1, std::memory_order_relaxed);
    const bool hooked = before != laid && after != laid;
    const bool unhooked = before == laid && after == laid;
    // One call that did not surely meet the hook makes the whole group unhooked for this round,
    // even if the others did.
    if (!hooked) seen = Seen::kUnhooked;
    const std::string as_hooked = CheckKitCall(routine, call, answer);
    const std::string as_unhooked = CheckKitCall(routine, Unchanged(call), answer);
    if (hooked && !as_hooked.empty()) return {false, seen, as_hooked};
    if (unhooked && !as_unhooked.empty()) return {false, seen, as_unhooked};
    // Only a call that overlapped a change gets here with a mismatch, as the two tests above
    // settle the clear cases. It may match either expectation, but a mix of the two matches
    // neither and fails.
    if (!as_hooked.empty() && !as_unhooked.empty()) {
      return {false, seen, as_hooked + " (and not what a stopped mod gives)"};
    }
  }
  return {true, seen, ""};
}

}  // namespace live
