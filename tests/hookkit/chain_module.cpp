// A separately loaded test module with its own copy of hookkit: it hooks one routine with a
// detour that notes the module's letter and calls through its own slot.
#include "detours.h"
#include "one_hook.h"

#ifdef _WIN32
#define CHAIN_EXPORT extern "C" __declspec(dllexport)
#else
#define CHAIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using Routine = int(__attribute__((fastcall)) *)(int);
using Note = void (*)(char);

Routine slot = nullptr;
Note note = nullptr;

int __attribute__((fastcall)) ChainDetour(int x) {
  note(CHAIN_MODULE_LETTER);
  return slot(x);
}

HANDLE calling_thread() {
#ifdef _WIN32
  return GetCurrentThread();
#else
  return reinterpret_cast<HANDLE>(static_cast<long>(-2));
#endif
}

}  // namespace

CHAIN_EXPORT LONG chain_attach(void* routine, Note noter) {
  slot = reinterpret_cast<Routine>(routine);
  note = noter;
  return hookkit_test::change_hook(hookkit_test::Change::kAttach, reinterpret_cast<void**>(&slot),
                                   reinterpret_cast<void*>(&ChainDetour), calling_thread());
}

CHAIN_EXPORT LONG chain_detach() {
  return hookkit_test::change_hook(hookkit_test::Change::kDetach, reinterpret_cast<void**>(&slot),
                                   reinterpret_cast<void*>(&ChainDetour), calling_thread());
}

CHAIN_EXPORT void* chain_slot() {
  return reinterpret_cast<void*>(slot);
}
