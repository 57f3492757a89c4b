// A module with the three exports a mod has, and no hooks: it records its calls and makes the
// two Windows calls a mod makes, so the loader and the simulator's Windows calls can be tested
// before any real mod exists. TestModuleState is an extra export for the tests.
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#define TESTMOD_EXPORT extern "C" __declspec(dllexport)
#else
#define WINAPI __attribute__((stdcall))
typedef void* HANDLE;
typedef void* HWND;
typedef void* HINSTANCE;
typedef const char* LPCSTR;
typedef unsigned long long ULONGLONG;
#define SW_SHOWNORMAL 1
extern "C" {
ULONGLONG WINAPI GetTickCount64(void);
HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, int);
HANDLE WINAPI GetCurrentThread(void);
}
#define TESTMOD_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

struct TestModuleState {
  int info_calls;
  int starts;
  int stops;
  int loaded;  // 1 from static initialisation on
  unsigned long long ticks;
  void* thread;
  void* shell_result;
  char dir[260];
};

struct Identity {
  char name[128];
  char version[64];
  char author[64];
  int code;
};

TestModuleState state = {};

struct LoadMarker {
  LoadMarker() { state.loaded = 1; }
} load_marker;

}  // namespace

TESTMOD_EXPORT void GetModInformation(Identity* info) {
  ++state.info_calls;
  std::snprintf(info->name, sizeof info->name, "%s", TESTMOD_NAME);
  std::snprintf(info->version, sizeof info->version, "%s", "0.1");
  std::snprintf(info->author, sizeof info->author, "%s", "hostsim");
  info->code = 3;
}

TESTMOD_EXPORT void Start(const char* dir) {
  ++state.starts;
  std::snprintf(state.dir, sizeof state.dir, "%s", dir);
  state.ticks = GetTickCount64();
  state.thread = GetCurrentThread();
  state.shell_result = ShellExecuteA(nullptr, "open", dir, nullptr, nullptr, SW_SHOWNORMAL);
}

#ifndef TESTMOD_WITHOUT_STOP
TESTMOD_EXPORT void Stop() {
  ++state.stops;
}
#endif

TESTMOD_EXPORT TestModuleState* TestModuleStatePointer() {
  return &state;
}
