// One simulated host with every mod: the records a frame draws, built once and kept for
// the whole run (mod_clock keeps the label it found), the settings files, and a frame that
// calls every hooked host routine once and checks that exactly the started mods' hooks ran,
// DrawNameplate's three in the order of the chain.
#pragma once

#include <hostsim/kit.h>
#include <loader/loader.h>
#include <modtest/modtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reliability {

// The seven mods with checks of their own; a mod made with scripts/new-mod is
// ModId(kHandWiredCount + its place in hostsim::KitRoutines()).
enum class ModId : std::size_t { kClock, kEnemy, kPower, kSocial, kCooldown, kItemlv, kTitle };
inline constexpr std::size_t kHandWiredCount = 7;

// Every mod of cmake/ModList.cmake, in its order. A mod there that is neither one of the seven
// nor made with scripts/new-mod stops the process with a message: it would go unchecked.
const std::vector<ModId>& AllMods();
std::size_t ModCount();
const char* ShortName(ModId mod);
// The routine laid out for a mod made with scripts/new-mod, or null for one of the seven.
const hostsim::RoutineRow* KitRoutineOf(ModId mod);
bool HasSettings(ModId mod);

// One call of a kit mod's routine and what the host must get from it while the mod runs: a
// line of the mod's own tests/mods/<mod>/host_calls.txt.
struct KitHostCall {
  const char* mod;
  std::uint32_t game_receiver;  // what the game passes
  std::vector<std::uint32_t> game_words;
  bool host_called;             // false: the replacement answers without calling the host's routine
  std::uint32_t host_receiver;  // what the host's routine must then be given
  std::vector<std::uint32_t> host_words;
  bool host_answer;  // the game gets the host's own answer, or else `answer`
  std::uint32_t answer;
};
// The calls of the kit mod `mod`'s file.
std::vector<KitHostCall> KitHostCallsOf(const std::string& mod);
// What the host gets from the call while the mod is stopped: all the game gave.
KitHostCall Unchanged(KitHostCall call);
// "" when the calling thread's events since its last ClearEvents and the game's `answer` are
// what `expected` says, or what differs.
std::string CheckKitCall(const hostsim::RoutineRow& routine, const KitHostCall& expected,
                         std::uint32_t answer);
// Makes every call of the kit mod's file as the game does; "" when the host got what the file
// says for a running mod (`running`), or all the game gave for a stopped one (the host's
// routine ran once with the words unchanged and its answer came back), or what went wrong.
std::string CallKitRoutine(const hostsim::RoutineRow& routine, bool running);

// What the settings and records make each mod show.
inline constexpr std::uint32_t kEnemyColour = 0xFFAA0000;
inline constexpr std::uint32_t kTitleNameColour = 0xFF0000BB;
inline constexpr std::uint32_t kHostNameColour = 0xFFFFFFFF;
inline constexpr std::int32_t kTargetId = 20;
inline constexpr std::int32_t kPower = 4321;
inline constexpr std::uint32_t kTitleItem = 700;
inline constexpr std::uint32_t kTitleColour = 0xFF112233;
inline constexpr std::uint32_t kIconItem = 701;
inline constexpr const char* kClockText = "14:05:34";
inline constexpr const char* kPowerLabel = "P4321";
inline constexpr const char* kLink = "https://vornik.example/forum";
inline constexpr const char* kCooldownText = "01:30";
inline constexpr const char* kBadgeText = "Lv7";
inline constexpr const char* kTitleText = "Dragon Slayer";

// The settings files of the four mods that have one, and the host records a frame works on:
// a map in the settings' list, the player and a target of another side with a title item and
// a power message, a forum button, a skill cell with its cooldown, an item icon. Built with
// the host laid out and reset; the records live until the next Reset.
struct World {
  World();
  modtest::SettingsFolder settings;
  void* clock_label = nullptr;
  void* map = nullptr;
  void* player = nullptr;
  void* target = nullptr;
  void* nameplate = nullptr;
  void* power_message = nullptr;
  void* control = nullptr;
  void* skill_cell = nullptr;
  void* cooldown = nullptr;
  void* icon = nullptr;
};

class Scenario {
 public:
  // Writes the settings files and builds the records. The host must be laid out and reset.
  Scenario() = default;
  const std::string& settings_dir() const { return world_.settings.dir(); }

  // Draws one frame. `running` lists the started (and not stopped) mods in the order their
  // Start ran. Returns what went wrong, or "" when every hook that should run ran, in order,
  // with its effect, and no other did.
  std::string Frame(const std::vector<ModId>& running);

 private:
  std::string CheckClock(bool running);
  std::string CheckEnemyMap(bool running);
  std::string CheckNameplateChain(const std::vector<ModId>& running);
  std::string CheckSocial(bool running);
  std::string CheckCooldown(bool running);
  std::string CheckItemlv(bool running);
  std::string CheckTitle(bool running);
  std::string CheckKit(ModId mod, bool running);

  World world_;
  std::uint32_t clock_time_ = 0;
  char title_text_[128] = {};
};

}  // namespace reliability
