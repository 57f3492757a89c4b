// The Detours API edge: each function forwards to the transaction and turns the typed error
// into the Win32 code Detours returns for that failure.
#include "detours.h"

#include "error.h"
#include "transaction.h"

namespace hookkit {
namespace {

LONG win32_code(Error error) {
  switch (error.code) {
    case ErrorCode::kNone:
      return NO_ERROR;
    case ErrorCode::kNoTransaction:
    case ErrorCode::kTransactionOpen:
    case ErrorCode::kNotOwner:
    case ErrorCode::kDuplicateTarget:
      return ERROR_INVALID_OPERATION;
    case ErrorCode::kNullArgument:
    case ErrorCode::kBadThreadHandle:
      return ERROR_INVALID_HANDLE;
    case ErrorCode::kUnknownInstruction:
    case ErrorCode::kCodeFollowsRetOrJmp:
    case ErrorCode::kUnrelocatable:
    case ErrorCode::kNotHooked:
    case ErrorCode::kDetourMismatch:
      return ERROR_INVALID_BLOCK;
    case ErrorCode::kOutOfMemory:
    case ErrorCode::kTooManyHooks:
    case ErrorCode::kTooManyThreads:
    case ErrorCode::kWriteTooLarge:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ErrorCode::kProtectFailed:
      return ERROR_INVALID_PARAMETER;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace
}  // namespace hookkit

using hookkit::transaction;
using hookkit::win32_code;

// The process was not started by a Detours launcher, so there is no import table to restore.
BOOL WINAPI DetourRestoreAfterWith(void) {
  return FALSE;
}

LONG WINAPI DetourTransactionBegin(void) {
  return win32_code(transaction().begin());
}

LONG WINAPI DetourTransactionAbort(void) {
  return win32_code(transaction().abort());
}

LONG WINAPI DetourTransactionCommit(void) {
  return win32_code(transaction().commit(nullptr));
}

LONG WINAPI DetourTransactionCommitEx(PVOID** pppFailedPointer) {
  return win32_code(transaction().commit(pppFailedPointer));
}

LONG WINAPI DetourUpdateThread(HANDLE hThread) {
  return win32_code(transaction().update_thread(hThread));
}

LONG WINAPI DetourAttach(PVOID* ppPointer, PVOID pDetour) {
  return win32_code(transaction().attach(ppPointer, pDetour));
}

LONG WINAPI DetourDetach(PVOID* ppPointer, PVOID pDetour) {
  return win32_code(transaction().detach(ppPointer, pDetour));
}
