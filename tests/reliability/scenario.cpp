/*
 * Checks, one simulated frame at a time, that exactly the started mods affect what the simulated
 * host does. World builds the settings and host records once, and Scenario::Frame then replays the
 * hooked routines against them. Each Check function clears the event log, makes its calls and
 * compares the logged events with what a running or a stopped mod should cause, returning an empty
 * string on success. Mods outside the hand-written seven go through CheckKit, which compares the
 * routine's bytes and then makes the calls listed for that mod.
 */
#include "scenario.h"

#include <hostsim/hostsim.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit_host_calls.h"
#include "mod_list.h"
#include "reliability_support.h"

namespace reliability {
namespace {

namespace game = hostsim::game;
using hostsim::Routine;

// Builds a check's result: empty when `ok`, otherwise the mod's name and the complaint, so callers
// can return it directly.
std::string Expect(bool ok, const char* mod, const std::string& what) {
  return ok ? std::string() : std::string(mod) + ": " + what;
}

}  // namespace

// Built on the first call and kept. The seven get their enumerator's value and a kit mod gets 7
// plus its row, so the mod in row 2 becomes ModId(9). Nothing called from the initialiser may call
// AllMods, because re-entering the initialisation of a static is undefined.
const std::vector<ModId>& AllMods() {
  static const std::vector<ModId> mods = [] {
    std::vector<ModId> all;
    const std::vector<std::string> names = MODS_ALL_NAMES;
    for (const std::string& name : names) {
      std::size_t id = 0;
      while (id < kHandWiredCount && name != ShortName(static_cast<ModId>(id))) ++id;
      const auto& kit = hostsim::KitRoutines();
      // Here an id of 7 means that no hand-written name matched. A match in row 0 also gives 7, so
      // the loop runs on, harmlessly as long as the names in the table are unique.
      for (std::size_t i = 0; id == kHandWiredCount && i < kit.size(); ++i) {
        if (name == kit[i].mod) id = kHandWiredCount + i;
      }
      // An id of 7 is ambiguous, either row 0 or not found, so the lookup by name decides before
      // the process is stopped.
      if (id == kHandWiredCount && hostsim::KitRoutineOf(name) == nullptr) {
        std::fprintf(stderr,
                     "mod_%s of cmake/ModList.cmake has no checks: it is none of the seven and "
                     "no routine of hostsim's kit table was laid out for it\n",
                     name.c_str());
        std::abort();
      }
      all.push_back(static_cast<ModId>(id));
    }
    return all;
  }();
  return mods;
}

std::size_t ModCount() {
  return AllMods().size();
}

// Ids 0 to 6 have no row. Any other id must come from the kit table: `at` throws for a row beyond
// its end.
const hostsim::RoutineRow* KitRoutineOf(ModId mod) {
  const std::size_t id = static_cast<std::size_t>(mod);
  if (id < kHandWiredCount) return nullptr;
  return &hostsim::KitRoutines().at(id - kHandWiredCount);
}

bool HasSettings(ModId mod) {
  const std::vector<std::string> names = MODS_WITH_SETTINGS_NAMES;
  return std::find(names.begin(), names.end(), ShortName(mod)) != names.end();
}

std::vector<KitHostCall> KitHostCallsOf(const std::string& mod) {
  static const std::vector<KitHostCall> all = MODS_KIT_HOST_CALLS;
  std::vector<KitHostCall> calls;
  // The table expands once and is shared by all kit mods; callers get copies of their own mod's
  // lines, in table order, or an empty vector when there are none.
  for (const KitHostCall& call : all) {
    if (mod == call.mod) calls.push_back(call);
  }
  return calls;
}

// Works on its own copy, so the caller's table entry keeps its values. `answer` stays as it was,
// since CheckKitCall ignores it once `host_answer` is true.
KitHostCall Unchanged(KitHostCall call) {
  call.host_called = true;
  call.host_receiver = call.game_receiver;
  call.host_words = call.game_words;
  call.host_answer = true;
  return call;
}

std::string CheckKitCall(const hostsim::RoutineRow& routine, const KitHostCall& expected,
                         std::uint32_t answer) {
  const std::string mod = routine.mod;
  const auto ran = hostsim::EventsOf(routine.routine);
  // The count is checked first because the next test reads ran[0], which exists only when the
  // routine ran.
  if (ran.size() != (expected.host_called ? 1u : 0u)) {
    return mod + ": the host's routine ran " + std::to_string(ran.size()) + " times";
  }
  if (expected.host_called &&
      (ran[0].receiver != expected.host_receiver || ran[0].args != expected.host_words)) {
    return mod + ": the host's routine was given other words than host_calls.txt says";
  }
  // The host's answer is computed from the words the host should have received, not from those the
  // game passed, so a replacement that changes the words also changes the answer expected here.
  const std::uint32_t wanted = expected.host_answer
                                   ? hostsim::KitAnswer(expected.host_receiver, expected.host_words)
                                   : expected.answer;
  return answer == wanted ? "" : mod + ": the game got another answer than host_calls.txt says";
}

std::string CallKitRoutine(const hostsim::RoutineRow& routine, bool running) {
  const std::vector<KitHostCall> calls = KitHostCallsOf(routine.mod);
  // Without this a mod with no listed calls would skip the loop and pass with nothing checked.
  if (calls.empty()) {
    return std::string(routine.mod) + ": its tests/mods/" + routine.mod +
           "/host_calls.txt names no call";
  }
  for (const KitHostCall& call : calls) {
    // CheckKitCall counts every logged run of the routine, so the previous call's events must go
    // first.
    hostsim::ClearEvents();
    const std::uint32_t answer =
        hostsim::CallKitRoutine(routine, call.game_receiver, call.game_words);
    const std::string failure = CheckKitCall(routine, running ? call : Unchanged(call), answer);
    if (!failure.empty()) return failure;
  }
  return "";
}

// The kit lookup comes first because kit ids have no enumerator and would fall through the switch.
// AllMods calls this while building its list, so it must not call AllMods.
const char* ShortName(ModId mod) {
  if (const hostsim::RoutineRow* kit = KitRoutineOf(mod)) return kit->mod;
  switch (mod) {
    case ModId::kClock:
      return "clock";
    case ModId::kEnemy:
      return "enemy";
    case ModId::kPower:
      return "power";
    case ModId::kSocial:
      return "social";
    case ModId::kCooldown:
      return "cooldown";
    case ModId::kItemlv:
      return "itemlv";
    case ModId::kTitle:
      return "title";
  }
  return "?";
}

// The values here and the expected constants in the header must change together. For example, the
// power format with 4321 gives "P4321", and a cooldown of 120 and 30 leaves 90 seconds, shown as
// "01:30".
World::World() {
  modtest::FixTimeZone();
  settings.Write("vornik.mod.clock", "%H:%M:%S\n");
  settings.Write("vornik.mod.enemy", "maps=arena\nenemy_color=FFAA0000\nwarning_x=5\n");
  settings.Write("vornik.mod.power", "P{:power:}\n");
  settings.Write("vornik.mod.social", std::string("btnForum=") + kLink + "\n");

  clock_label = hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
  hostsim::SetPendingServerTimeText("[02-23 14:05:33:0]");

  map = hostsim::NewMapInfo("arena");
  hostsim::CharacterSpec player_spec;
  player_spec.id = 10;
  player = hostsim::NewCharacter(player_spec);
  hostsim::SetPlayerCharacter(player);
  hostsim::CharacterSpec target_spec;
  target_spec.id = kTargetId;
  target_spec.title_item = static_cast<std::uint16_t>(kTitleItem);
  target = hostsim::NewCharacter(target_spec);
  nameplate = hostsim::NewNameplate(target, kHostNameColour);
  // The message carries the target's id, the same character the nameplate is made for, so the
  // power label belongs to the nameplate drawn in CheckNameplateChain.
  power_message = hostsim::NewServerMessage({1}, {kTargetId, kPower, 0xFFFFFF00});

  hostsim::ItemSpec title;
  title.id = kTitleItem;
  title.type = 25;
  title.title_colour = "FF112233";
  title.name_colour = "FF0000BB";
  title.title = kTitleText;
  hostsim::NewItem(title);

  control = hostsim::NewElement("btnForum");
  skill_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkill", false));
  cooldown = hostsim::NewSkillCooldown(120.0f, 30.0f);

  hostsim::ItemSpec icon_item;
  icon_item.id = kIconItem;
  icon_item.type = 49;
  hostsim::NewItem(icon_item);
  hostsim::ItemIconSpec icon_spec;
  icon_spec.item_id = static_cast<std::uint16_t>(kIconItem);
  icon_spec.level = 7;
  icon = hostsim::NewItemIcon(icon_spec);
}

std::string Scenario::Frame(const std::vector<ModId>& running) {
  auto is_running = [&](ModId mod) {
    return std::find(running.begin(), running.end(), mod) != running.end();
  };
  // A braced list is evaluated left to right, so CheckEnemyMap enters the map before
  // CheckNameplateChain draws on it. Every check runs even after one fails, and the failures are
  // joined into one text.
  const std::string checks[] = {
      CheckClock(is_running(ModId::kClock)),
      CheckEnemyMap(is_running(ModId::kEnemy)),
      CheckNameplateChain(running),
      CheckSocial(is_running(ModId::kSocial)),
      CheckCooldown(is_running(ModId::kCooldown)),
      CheckItemlv(is_running(ModId::kItemlv)),
      CheckTitle(is_running(ModId::kTitle)),
  };
  std::string failures;
  for (const std::string& check : checks) {
    if (!check.empty()) failures += check + "; ";
  }
  for (ModId mod : AllMods()) {
    if (KitRoutineOf(mod) == nullptr) continue;
    const std::string check = CheckKit(mod, is_running(mod));
    if (!check.empty()) failures += check + "; ";
  }
  // Leaves no events of this frame in the log for whatever the caller does or measures next.
  hostsim::ClearEvents();
  return failures;
}

std::string Scenario::CheckClock(bool running) {
  hostsim::ClearEvents();
  game::ServerTimeUpdate(0);
  game::LabelLookup();
  // The time grows by 1000 each frame while the expected caption stays 14:05:34, because the same
  // server time is captured again just before.
  clock_time_ += 1000;
  game::ClockUpdate(clock_time_);
  const bool host_ran = hostsim::CountOf(Routine::kServerTimeUpdate) == 1 &&
                        hostsim::CountOf(Routine::kLabelLookup) == 1 &&
                        hostsim::CountOf(Routine::kClockUpdate) == 1;
  const auto captions = hostsim::EventsOf(Routine::kSetLabelCaption);
  if (!running) return Expect(host_ran && captions.empty(), "clock", "a stopped clock ran");
  return Expect(host_ran && captions.size() == 1 && captions[0].text == kClockText, "clock",
                "no caption " + std::string(kClockText));
}

std::string Scenario::CheckEnemyMap(bool running) {
  hostsim::ClearEvents();
  game::EnterMap(world_.map);
  const std::uint8_t hostile = game::IsHostile(0, world_.player, world_.target);
  const std::size_t host_answers = hostsim::CountOf(Routine::kIsHostile);
  if (!running) {
    return Expect(hostile == 0 && host_answers == 1, "enemy", "the host did not answer");
  }
  return Expect(hostile == 1 && host_answers == 0 && hostsim::CountOf(Routine::kEnterMap) == 1,
                "enemy", "the rule did not answer 'hostile'");
}

std::string Scenario::CheckNameplateChain(const std::vector<ModId>& running) {
  hostsim::ClearEvents();
  // The records outlive the frame, so the colour and the message's read position are put back;
  // otherwise this frame would start from what the last one left.
  hostsim::Set<std::uint32_t>(world_.nameplate, hostsim::off::nameplate::kNameColour,
                              kHostNameColour);
  hostsim::Set<std::uint32_t>(world_.power_message, hostsim::off::server_message::kCursor, 0);
  game::ServerMessageHandler(world_.power_message);
  game::DrawNameplate(world_.nameplate, 1.0f, 2.0f, 3.0f);
  game::RenderFrame();

  // The replacements run last-started first: enemy and title work before calling through,
  // power after, so its label follows the host's drawing. The colour drawn is that of the
  // lowest colouring replacement, which writes last.
  std::vector<Routine> expected;
  std::uint32_t colour = kHostNameColour;
  bool enemy = false;
  bool power = false;
  // Started as enemy, title, power, the walk meets power, title, enemy. Title's item lookup is
  // then expected before enemy's circle, and enemy's colour wins because it is assigned last.
  // Started as title, enemy, the title's colour wins instead.
  for (auto mod = running.rbegin(); mod != running.rend(); ++mod) {
    if (*mod == ModId::kEnemy) {
      expected.push_back(Routine::kSetCharacterCircle);
      colour = kEnemyColour;
      enemy = true;
    } else if (*mod == ModId::kTitle) {
      expected.push_back(Routine::kFindItemRecord);
      colour = kTitleNameColour;
    } else if (*mod == ModId::kPower) {
      power = true;
    }
  }
  expected.push_back(Routine::kDrawNameplate);
  if (power) expected.push_back(Routine::kWriteText);
  if (enemy) expected.push_back(Routine::kDrawPicture);  // the warning: an enemy was drawn

  std::vector<Routine> seen;
  std::uint32_t drawn_colour = 0;
  std::string label;
  // Only the five routines the chain can cause are kept, and other events are ignored. Text or a
  // picture from a stopped mod still lands in `seen` and breaks the comparison.
  for (const hostsim::Event& event : hostsim::Events()) {
    switch (event.routine) {
      case Routine::kDrawNameplate:
        drawn_colour = event.read.at(0);
        [[fallthrough]];
      case Routine::kSetCharacterCircle:
      case Routine::kFindItemRecord:
      case Routine::kDrawPicture:
        seen.push_back(event.routine);
        break;
      case Routine::kWriteText:
        label = event.text;
        seen.push_back(event.routine);
        break;
      default:
        break;
    }
  }
  std::string order;
  for (Routine routine : seen) order += std::string(hostsim::RoutineName(routine)) + " ";
  // The order is compared first: once it matches, there was exactly one nameplate drawing and at
  // most one label, so the colour and label saved by the loop are unambiguous.
  if (seen != expected) return "nameplate chain: saw " + order;
  if (drawn_colour != colour) return "nameplate chain: drawn in the wrong colour after " + order;
  if (power && label != kPowerLabel) return "power: label '" + label + "'";
  return "";
}

std::string Scenario::CheckSocial(bool running) {
  hostsim::ClearEvents();
  // Shell opens are recorded apart from the events, so they need their own clearing.
  hostsim::ClearShellOpens();
  game::HandleControlClick(world_.control);
  const bool host_ran = hostsim::CountOf(Routine::kHandleControlClick) == 1;
  if (!running) return Expect(host_ran && hostsim::ShellOpens().empty(), "social", "opened a link");
  return Expect(
      !host_ran && hostsim::ShellOpens().size() == 1 && hostsim::ShellOpens()[0].file == kLink,
      "social", "the link was not opened");
}

std::string Scenario::CheckCooldown(bool running) {
  hostsim::ClearEvents();
  game::DrawUiCell(world_.skill_cell, 40, 50);
  game::DrawSkillCooldown(world_.cooldown, 40, 50);
  const auto texts = hostsim::EventsOf(Routine::kWriteText);
  if (!running) return Expect(texts.empty(), "cooldown", "a stopped mod wrote");
  return Expect(texts.size() == 1 && texts[0].text == kCooldownText, "cooldown", "no text");
}

std::string Scenario::CheckItemlv(bool running) {
  hostsim::ClearEvents();
  game::DrawItemIcon(world_.icon, 100, 200);
  const auto badges = hostsim::EventsOf(Routine::kWriteTextPlain);
  const bool host_ran = hostsim::CountOf(Routine::kDrawItemIcon) == 1;
  if (!running) return Expect(host_ran && badges.empty(), "itemlv", "a stopped mod drew");
  return Expect(host_ran && badges.size() == 1 && badges[0].text == kBadgeText &&
                    hostsim::CountOf(Routine::kFillRectangle) == 1,
                "itemlv", "no badge");
}

std::string Scenario::CheckTitle(bool running) {
  hostsim::ClearEvents();
  // The buffer is a member reused every frame; zeroing it keeps the previous frame's title from
  // passing as this frame's answer.
  std::memset(title_text_, 0, sizeof title_text_);
  std::uint32_t colour = 0;
  game::GetTitleText(kTitleItem, title_text_, &colour);
  const bool host_ran = hostsim::CountOf(Routine::kGetTitleText) == 1;
  if (!running) {
    return Expect(host_ran && std::string(title_text_) == hostsim::kHostTitleText, "title",
                  "a stopped mod answered");
  }
  return Expect(!host_ran && std::string(title_text_) == kTitleText && colour == kTitleColour,
                "title", "the item's own title was not given");
}

// A mod made with scripts/new-mod: its hook is at the routine exactly while it runs, and the
// host gets what the mod's own host_calls.txt says.
std::string Scenario::CheckKit(ModId mod, bool running) {
  // The dereference relies on Frame having skipped the seven mods, for which the lookup gives
  // null.
  const hostsim::RoutineRow& routine = *KitRoutineOf(mod);
  const std::vector<std::uint8_t> laid = hostsim::StubBytes(routine.address);
  // Any difference from the bytes originally laid at the address counts as a hook. This catches a
  // hook left behind after a stop even if the calls below would still behave as the host's own.
  const bool hooked = hostsim::CurrentBytes(routine.address, laid.size()) != laid;
  if (hooked != running) {
    return std::string(routine.mod) + (running ? ": no hook while it runs" : ": a hook left");
  }
  return CallKitRoutine(routine, running);
}

}  // namespace reliability
