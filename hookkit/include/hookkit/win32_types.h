// The few Win32 base types and calling-convention words the Detours API and the mods use.
// On Windows they come from <windows.h>; elsewhere they are declared here with the same
// sizes and conventions, so the same sources build for both targets.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>

#define WINAPI __attribute__((stdcall))
#define APIENTRY WINAPI

typedef int BOOL;
typedef long LONG;
typedef unsigned long DWORD;
typedef unsigned long long ULONGLONG;
typedef void* PVOID;
typedef void* LPVOID;
typedef void* HANDLE;
typedef void* HINSTANCE;
typedef void* HWND;
typedef const char* LPCSTR;
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// Win32 error codes that the Detours functions return.
#define NO_ERROR 0L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_OPERATION 4317L
#define ERROR_INVALID_BLOCK 9L
#define ERROR_INVALID_PARAMETER 87L

#define SW_SHOWNORMAL 1
#endif
