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
#include "runtime_tls.h"

// The DLL carries its own copy of the C++ runtime, whose emergency exception pool is taken
// from the process's heap when the DLL loads and is otherwise given back only at process exit,
// and which takes a TLS index (see runtime_tls.cpp) that it never gives back.
namespace __gnu_cxx {
void __freeres() noexcept;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded while the process goes on (reserved is null then): give the pool and the TLS
  // index back, or every load of the mod would leave them behind. The runtime's TLS callbacks
  // have run by now; only the DLL's exit handlers (static destructors, the unwinder's frame
  // deregistration) run after this, and none of them reaches the thread records.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    __gnu_cxx::__freeres();
    modframe::FreeRuntimeTlsIndexes();
  }
  return TRUE;
}
#endif
