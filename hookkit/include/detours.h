// The subset of the Microsoft Detours API that the mods call, with Detours' names,
// signatures and return codes. hookkit implements it; a Windows build could link the real
// library instead.
#pragma once

#include "hookkit/win32_types.h"

#ifdef __cplusplus
extern "C" {
#endif

BOOL WINAPI DetourRestoreAfterWith(void);
LONG WINAPI DetourTransactionBegin(void);
LONG WINAPI DetourTransactionAbort(void);
LONG WINAPI DetourTransactionCommit(void);
LONG WINAPI DetourTransactionCommitEx(PVOID** pppFailedPointer);
LONG WINAPI DetourUpdateThread(HANDLE hThread);
LONG WINAPI DetourAttach(PVOID* ppPointer, PVOID pDetour);
LONG WINAPI DetourDetach(PVOID* ppPointer, PVOID pDetour);

#ifdef __cplusplus
}
#endif
