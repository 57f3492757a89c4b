// Calling-convention words for host routine shapes. GCC supports them on free functions and
// function-pointer types on i386 Linux and mingw alike.
#pragma once

#define HOST_CDECL __attribute__((cdecl))
#define HOST_STDCALL __attribute__((stdcall))
#define HOST_THISCALL __attribute__((thiscall))

#ifdef _WIN32
#define MOD_EXPORT extern "C" __declspec(dllexport)
#else
#define MOD_EXPORT extern "C" __attribute__((visibility("default")))
#endif
