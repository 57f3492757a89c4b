// The three exports every mod has, and DllMain. Linked into each mod as an object file, so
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

#ifdef _WIN32
// The DLL carries its own copy of the C++ runtime, whose emergency exception pool is taken
// from the process's heap when the DLL loads and is otherwise given back only at process exit.
namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded while the process goes on (reserved is null then): give the pool back, or every
  // load of the mod would leave it behind.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
#endif
