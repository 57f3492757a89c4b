// One simulated host with all seven mods: the records a frame draws, built once and kept for
// the whole run (mod_clock keeps the label it found), the settings files, and a frame that
// calls every hooked host routine once and checks that exactly the started mods' hooks ran,
// DrawNameplate's three in the order of the chain.
#pragma once

#include <loader/loader.h>
#include <modtest/modtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace reliability {

enum class ModId { kClock, kEnemy, kPower, kSocial, kCooldown, kItemlv, kTitle };
inline constexpr std::size_t kModCount = 7;
inline constexpr std::array<ModId, kModCount> kAllMods = {
    ModId::kClock,    ModId::kEnemy,  ModId::kPower, ModId::kSocial,
    ModId::kCooldown, ModId::kItemlv, ModId::kTitle};

const char* ShortName(ModId mod);

class Scenario {
 public:
  // Writes the settings files and builds the records. The host must be laid out and reset.
  Scenario();
  const std::string& settings_dir() const { return settings_.dir(); }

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

  modtest::SettingsFolder settings_;
  std::uint32_t clock_time_ = 0;
  void* clock_label_ = nullptr;
  void* map_ = nullptr;
  void* player_ = nullptr;
  void* target_ = nullptr;
  void* nameplate_ = nullptr;
  void* power_message_ = nullptr;
  void* control_ = nullptr;
  void* skill_cell_ = nullptr;
  void* cooldown_ = nullptr;
  void* icon_ = nullptr;
  char title_text_[128] = {};
};

}  // namespace reliability
