// The tick counter and the shell recorder, reached the way a mod reaches them: on Linux by
// the Windows names the executable exports, on Windows through the simulator's functions
// that the loader puts into a mod's imports (the loader tests cover that path).
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#ifndef _WIN32
extern "C" {
HANDLE WINAPI GetCurrentThread(void);
ULONGLONG WINAPI GetTickCount64(void);
HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, int);
}
#define TICKS GetTickCount64
#define SHELL ShellExecuteA
#define THREAD GetCurrentThread
#else
#define TICKS hostsim::SimGetTickCount64
#define SHELL hostsim::SimShellExecuteA
#define THREAD hostsim::SimGetCurrentThread
#endif

namespace {

class WinapiTest : public modtest::HostTest {};

TEST_F(WinapiTest, TickCounterIsTheTestsAndCountsReads) {
  EXPECT_EQ(TICKS(), 0u);
  hostsim::SetTickCount(0xFFFFFFFFull);
  hostsim::AdvanceTicks(2500);
  EXPECT_EQ(TICKS(), 0xFFFFFFFFull + 2500);
  EXPECT_EQ(hostsim::TickReads(), 2u);
  hostsim::Reset();
  EXPECT_EQ(TICKS(), 0u);
}

TEST_F(WinapiTest, ShellOpensAreRecordedAndSucceed) {
  HINSTANCE result = SHELL(nullptr, "open", "https://example.org/", nullptr, nullptr, 1);
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(result), 32u);
  ASSERT_EQ(hostsim::ShellOpens().size(), 1u);
  const hostsim::ShellOpen& open = hostsim::ShellOpens()[0];
  EXPECT_EQ(open.window, 0u);
  EXPECT_EQ(open.verb, "open");
  EXPECT_EQ(open.file, "https://example.org/");
  EXPECT_TRUE(open.parameters_null);
  EXPECT_TRUE(open.directory_null);
  EXPECT_EQ(open.show_command, 1);
}

TEST_F(WinapiTest, CurrentThreadIsThePseudoHandle) {
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(THREAD()), -2);
}

}  // namespace
