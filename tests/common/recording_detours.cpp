/*
 * Defines the Detours functions themselves, so code linked with this file reaches these bodies:
 * each appends its name and any thread, slot or detour to the shared list, then returns the result
 * last given to SetResult. Nothing is patched and no slot is changed.
 */
#include "recording_detours.h"

#include <detours.h>

namespace recording {

namespace {
long g_result = NO_ERROR;
}

std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}

void SetResult(long result) {
  g_result = result;
}

}  // namespace recording

using recording::Calls;

extern "C" {

BOOL WINAPI DetourRestoreAfterWith(void) {
  Calls().push_back({"RestoreAfterWith"});
  // This function answers with a BOOL, not an error code, so the result is turned round: NO_ERROR
  // gives true, an error code false.
  return recording::g_result == NO_ERROR;
}
LONG WINAPI DetourTransactionBegin(void) {
  Calls().push_back({"Begin"});
  return recording::g_result;
}
LONG WINAPI DetourTransactionAbort(void) {
  Calls().push_back({"Abort"});
  return recording::g_result;
}
LONG WINAPI DetourTransactionCommit(void) {
  Calls().push_back({"Commit"});
  return recording::g_result;
}
// Recorded under the same name as the plain commit, so the tests accept either.
LONG WINAPI DetourTransactionCommitEx(PVOID**) {
  Calls().push_back({"Commit"});
  return recording::g_result;
}
LONG WINAPI DetourUpdateThread(HANDLE thread) {
  Calls().push_back({"UpdateThread", thread});
  return recording::g_result;
}
LONG WINAPI DetourAttach(PVOID* slot, PVOID detour) {
  Calls().push_back({"Attach", slot, detour});
  return recording::g_result;
}
LONG WINAPI DetourDetach(PVOID* slot, PVOID detour) {
  Calls().push_back({"Detach", slot, detour});
  return recording::g_result;
}

#ifndef _WIN32
// The host process provides this on Linux; the test stands in for it.
HANDLE WINAPI GetCurrentThread(void) {
  return reinterpret_cast<HANDLE>(-2);
}
#endif
}
