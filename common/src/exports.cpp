// The three exports every mod has. Linked into each mod as an object file, so
// a mod states only its ModDefinition.
#include "modframe/callconv.h"
#include "modframe/frame.h"
#include "modframe/winapi.h"

MOD_EXPORT void GetModInformation(modframe::ModInformation* info) {
  modframe::FillModInformation(modframe::kThisMod, info);
}

MOD_EXPORT void Start(const char* dir) {
  modframe::StartMod(modframe::kThisMod, dir);
}

MOD_EXPORT void Stop() {
  modframe::StopMod(modframe::kThisMod);
}
