// The Windows calls a mod makes. On Windows they come from <windows.h>; on Linux they are
// declared here with the Win32 signatures and left undefined in the mod: the process that
// loads the mod provides them, as kernel32 and shell32 do on Windows.
#pragma once

#include <hookkit/win32_types.h>

#ifdef _WIN32
#include <shellapi.h>
#else
extern "C" {
HANDLE WINAPI GetCurrentThread(void);
ULONGLONG WINAPI GetTickCount64(void);
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, int show_command);
}
#endif
