#include "modframe/frame.h"

#include <detours.h>

#include "modframe/settings_path.h"
#include "modframe/text.h"
#include "modframe/winapi.h"

namespace modframe {

void FillModInformation(const ModDefinition& mod, ModInformation* info) {
  CopyBounded(info->name, sizeof info->name, mod.name);
  CopyBounded(info->version, sizeof info->version, mod.version);
  CopyBounded(info->author, sizeof info->author, mod.author);
  info->code = kInformationCode;
}

bool FormatSettingsPath(const ModDefinition& mod, const char* dir,
                        char (&path)[kSettingsPathSize]) {
  for (char& c : path) c = '\0';
  const int length = FormatBounded(path, sizeof path, "%s%c%s%s", dir, kSettingsFolderSeparator,
                                   mod.name, kSettingsExtension);
  if (mod.path_rule == SettingsPathRule::kCutTo259) return true;
  // A path that would not fit is never opened cut short: the mod keeps its defaults.
  return length >= 0 && static_cast<std::size_t>(length) < sizeof path;
}

void StartMod(const ModDefinition& mod, const char* dir) {
  if (mod.settings_step != nullptr) {
    char path[kSettingsPathSize];
    if (FormatSettingsPath(mod, dir, path)) mod.settings_step(path);
  }
  // No Detours result is examined, by design: a hook that cannot be placed leaves the game
  // running unchanged, and a mod has nobody to report to. A failed attach makes the commit
  // fail as a whole (the transaction keeps its first error), so nothing is left half-hooked.
  DetourRestoreAfterWith();
  DetourTransactionBegin();
  DetourUpdateThread(GetCurrentThread());
  for (std::size_t i = 0; i < mod.hook_count; ++i) {
    // Committing points the slot at Detours' trampoline, through which a replacement can still
    // call the host routine.
    DetourAttach(mod.hooks[i].slot, mod.hooks[i].replacement);
  }
  DetourTransactionCommit();
}

void StopMod(const ModDefinition& mod) {
  // Results unexamined, as in StartMod: a hook that cannot be removed stays in, and its
  // replacement keeps working, since module state lives until the DLL is unloaded.
  DetourTransactionBegin();
  DetourUpdateThread(GetCurrentThread());
  for (std::size_t i = 0; i < mod.hook_count; ++i) {
    // Needs the slot as attaching left it; committing puts the host address back.
    DetourDetach(mod.hooks[i].slot, mod.hooks[i].replacement);
  }
  DetourTransactionCommit();
}

}  // namespace modframe
