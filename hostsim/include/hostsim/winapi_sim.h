// The simulator's side of the Windows calls a mod makes: a tick counter the test drives and
// a recorder of shell-open requests. On Linux the simulator also defines GetCurrentThread,
// GetTickCount64 and ShellExecuteA themselves (exported from the executable, where a mod's
// shared object finds them); on Windows the loader points a mod's imports at the Sim*
// functions (see ImportOverrides in modtest).
#pragma once

#include <hookkit/win32_types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// The tick counter GetTickCount64 returns (default 0 after Reset).
void SetTickCount(std::uint64_t milliseconds);
void AdvanceTicks(std::uint64_t milliseconds);
std::uint64_t TickCount();
// Number of GetTickCount64 calls since Reset.
unsigned TickReads();

struct ShellOpen {
  std::uintptr_t window;
  std::string verb;  // "" for a null pointer, likewise for the others
  std::string file;
  std::string parameters;
  std::string directory;
  int show_command;
  bool parameters_null;
  bool directory_null;
};
const std::vector<ShellOpen>& ShellOpens();
// Forgets the shell-open requests recorded so far (Reset does this too).
void ClearShellOpens();
// Value ShellExecuteA returns (default 42: above 32 means success in Win32).
inline constexpr std::uintptr_t kShellExecuteResult = 42;

HANDLE WINAPI SimGetCurrentThread(void);
ULONGLONG WINAPI SimGetTickCount64(void);
HINSTANCE WINAPI SimShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, int show_command);

}  // namespace hostsim
