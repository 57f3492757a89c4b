// The tick counter and the shell-open recorder, and on Linux the Windows calls themselves.
#include "hostsim/winapi_sim.h"

#include "state.h"
#include "util.h"

namespace hostsim {

void SetTickCount(std::uint64_t milliseconds) {
  State().ticks = milliseconds;
}
void AdvanceTicks(std::uint64_t milliseconds) {
  State().ticks += milliseconds;
}
std::uint64_t TickCount() {
  return State().ticks;
}
unsigned TickReads() {
  return State().tick_reads;
}
const std::vector<ShellOpen>& ShellOpens() {
  return State().shell_opens;
}
void ClearShellOpens() {
  State().shell_opens.clear();
}

HANDLE WINAPI SimGetCurrentThread(void) {
  // The Win32 pseudo-handle of the calling thread.
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
}

ULONGLONG WINAPI SimGetTickCount64(void) {
  ++State().tick_reads;
  return State().ticks;
}

HINSTANCE WINAPI SimShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                  LPCSTR directory, int show_command) {
  State().shell_opens.push_back({reinterpret_cast<std::uintptr_t>(window), TextOrEmpty(verb),
                                 TextOrEmpty(file), TextOrEmpty(parameters), TextOrEmpty(directory),
                                 show_command, parameters == nullptr, directory == nullptr});
  return reinterpret_cast<HINSTANCE>(kShellExecuteResult);
}

}  // namespace hostsim

#ifndef _WIN32
// What kernel32 and shell32 provide on Windows; a mod's shared object finds these in the
// executable (exported through hostsim's link options).
extern "C" {
__attribute__((visibility("default"))) HANDLE WINAPI GetCurrentThread(void) {
  return hostsim::SimGetCurrentThread();
}
__attribute__((visibility("default"))) ULONGLONG WINAPI GetTickCount64(void) {
  return hostsim::SimGetTickCount64();
}
__attribute__((visibility("default"))) HINSTANCE WINAPI ShellExecuteA(
    HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show_command) {
  return hostsim::SimShellExecuteA(window, verb, file, parameters, directory, show_command);
}
}
#endif
