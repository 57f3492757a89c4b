// The mod frame: what a mod states about itself, and the lifecycle the frame runs for it.
//
// A mod defines exactly one `modframe::kThisMod`; the frame's export unit turns it into the
// three exports GetModInformation, Start and Stop.
#pragma once

#include <cstddef>

#include "modframe/mod_information.h"

namespace modframe {

// One hooked host routine: the address of the mod's HookSlot (a pointer-sized static holding
// the host routine's address at load) and the replacement routine.
struct Hook {
  void** slot;
  void* replacement;
};

// Builds a Hook; the slot and the replacement must have exactly the same routine type, so a
// replacement cannot differ in shape from the host routine it replaces.
template <typename Fn>
Hook MakeHook(Fn* slot, Fn replacement) {
  return Hook{reinterpret_cast<void**>(slot), reinterpret_cast<void*>(replacement)};
}

// How the settings path is formatted into its 260-byte buffer.
enum class SettingsPathRule {
  kMustFit,   // a path that does not fit is not used: the settings step is skipped
  kCutTo259,  // the path is cut to 259 characters and used as it is
};

inline constexpr std::size_t kSettingsPathSize = 260;

using SettingsStep = void (*)(const char* settings_path);

struct ModDefinition {
  const char* name;
  const char* version;
  SettingsStep settings_step;  // null: the mod has no settings and never reads `dir`
  SettingsPathRule path_rule;
  const Hook* hooks;
  std::size_t hook_count;
  const char* author = "";  // as the identity record names it
};

// A mod's definition, its hook list taken as the array itself, so the count cannot go wrong:
//   const modframe::ModDefinition modframe::kThisMod = modframe::DefineMod(
//       "vornik.mod.x", "1.0", "Author", &ReadSettings, SettingsPathRule::kMustFit, kHooks);
template <std::size_t N>
constexpr ModDefinition DefineMod(const char* name, const char* version, const char* author,
                                  SettingsStep settings_step, SettingsPathRule path_rule,
                                  const Hook (&hooks)[N]) {
  return ModDefinition{name, version, settings_step, path_rule, hooks, N, author};
}

// Defined by each mod.
extern const ModDefinition kThisMod;

// Fills the identity record: bounded copies that write the terminating NUL and leave the
// bytes after it alone, and the code 3.
void FillModInformation(const ModDefinition& mod, ModInformation* info);

// Formats "<dir>\<name>.cfg" into `path` by the mod's rule. Returns false when the rule is
// kMustFit and the path does not fit; `path` then holds no usable path.
bool FormatSettingsPath(const ModDefinition& mod, const char* dir, char (&path)[kSettingsPathSize]);

// Runs the settings step (where the mod has one) and installs every hook in one transaction.
void StartMod(const ModDefinition& mod, const char* dir);

// Removes every hook in one transaction, in the order in which StartMod installed them.
void StopMod(const ModDefinition& mod);

}  // namespace modframe
