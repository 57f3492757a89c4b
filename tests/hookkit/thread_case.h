// What the cases with threads share: how many cycles a case runs, and on Windows a fault in any
// thread ending the process with a failing status.
#pragma once

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace hookkit_test {

// `base` cycles, times HOOKKIT_THREAD_CYCLES, or ten times as many in the long runs
// (MODS_LONG=1).
inline long cycles(long base) {
  const char* factor = std::getenv("HOOKKIT_THREAD_CYCLES");
  const char* long_runs = std::getenv("MODS_LONG");
  const bool longer = long_runs != nullptr && long_runs[0] == '1' && long_runs[1] == '\0';
  const double times = factor != nullptr ? std::atof(factor) : longer ? 10.0 : 1.0;
  return times > 0 ? static_cast<long>(base * times + 0.5) : base;
}

#ifdef _WIN32
// Left to Wine's debugger, a crash of a thread other than the main one may end the run with
// status 0.
inline LONG WINAPI EndOnFault(EXCEPTION_POINTERS* fault) {
  std::fprintf(stderr, "fault 0x%08lx at %p\n", fault->ExceptionRecord->ExceptionCode,
               fault->ExceptionRecord->ExceptionAddress);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 70);
  return EXCEPTION_EXECUTE_HANDLER;
}
inline const bool kEndsOnFault = (SetUnhandledExceptionFilter(&EndOnFault), true);
#endif

}  // namespace hookkit_test
