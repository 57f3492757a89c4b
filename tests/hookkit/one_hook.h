// One transaction that attaches or detaches one hook: begin, name the thread, attach or
// detach, commit. Every hookkit test changes hooks this way.
#pragma once

#include "detours.h"

namespace hookkit_test {

enum class Change { kAttach, kDetach };

// The first error of the attach or detach and the commit; `named` receives what naming
// `thread` returned (naming is allowed to fail without failing the transaction).
inline LONG change_hook(Change change, void** slot, void* detour, HANDLE thread,
                        LONG* named = nullptr) {
  DetourTransactionBegin();
  const LONG naming = DetourUpdateThread(thread);
  if (named != nullptr) *named = naming;
  const LONG changed =
      change == Change::kAttach ? DetourAttach(slot, detour) : DetourDetach(slot, detour);
  const LONG committed = DetourTransactionCommit();
  return changed != NO_ERROR ? changed : committed;
}

// A transaction with nothing in it: it still holds every thread and frees retired blocks.
inline LONG empty_commit() {
  DetourTransactionBegin();
  return DetourTransactionCommit();
}

}  // namespace hookkit_test
