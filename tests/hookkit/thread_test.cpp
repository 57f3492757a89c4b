// Threads named to a transaction. The calling thread needs no care. On Windows another named
// thread is suspended during commit and moved out of rewritten bytes; on Linux another thread
// cannot be suspended, so naming one is refused while the transaction itself goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "code_page.h"
#include "detours.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using hookkit_test::CodePage;
using hookkit_test::Routine;

// Four one-byte instructions before the body, so that a thread stopped at random is often
// inside the bytes a hook rewrites: nop x4; lea eax,[ecx+ecx*2]; add eax,7; ret
const std::vector<std::uint8_t> kRoutine = {0x90, 0x90, 0x90, 0x90, 0x8D, 0x04,
                                            0x49, 0x83, 0xC0, 0x07, 0xC3};

Routine original = nullptr;
int __attribute__((fastcall)) Detour(int x) {
  return original(x) + 1000;
}

LONG change(HANDLE thread, bool attach) {
  DetourTransactionBegin();
  const LONG named = DetourUpdateThread(thread);
  const LONG changed =
      attach ? DetourAttach(reinterpret_cast<void**>(&original), reinterpret_cast<void*>(&Detour))
             : DetourDetach(reinterpret_cast<void**>(&original), reinterpret_cast<void*>(&Detour));
  const LONG committed = DetourTransactionCommit();
  EXPECT_EQ(changed, NO_ERROR);
  EXPECT_EQ(committed, NO_ERROR);
  return named;
}

TEST(Threads, CallingThreadNeedsNoCare) {
  CodePage page;
  auto* target = page.put(0, kRoutine);
  original = reinterpret_cast<Routine>(target);
  EXPECT_EQ(change(hookkit_test::current_thread(), true), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<Routine>(target)(1), 1010);
  EXPECT_EQ(change(hookkit_test::current_thread(), false), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<Routine>(target)(1), 10);
}

// A caller loops over the routine while the main thread hooks and unhooks it.
class Caller {
 public:
  explicit Caller(Routine routine) : routine_(routine), thread_([this] { run(); }) {
    while (calls_.load() == 0) std::this_thread::yield();
  }
  ~Caller() {
    stop_.store(true);
    thread_.join();
  }
  std::thread& thread() { return thread_; }
  long calls() const { return calls_.load(); }
  long hooked() const { return hooked_.load(); }
  long wrong() const { return wrong_.load(); }
#ifdef _WIN32
  DWORD win32_id() const {
    return win32_id_.load();
  }
#endif

 private:
  void run() {
#ifdef _WIN32
    win32_id_.store(GetCurrentThreadId());
#endif
    while (!stop_.load(std::memory_order_relaxed)) {
      const int result = routine_(4);
      if (result == 1019)
        hooked_.fetch_add(1, std::memory_order_relaxed);
      else if (result != 19)
        wrong_.fetch_add(1, std::memory_order_relaxed);
      calls_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  Routine routine_;
  std::atomic<bool> stop_{false};
  std::atomic<long> calls_{0};
  std::atomic<long> hooked_{0};
  std::atomic<long> wrong_{0};
#ifdef _WIN32
  std::atomic<DWORD> win32_id_{0};
#endif
  std::thread thread_;
};

#ifdef _WIN32

TEST(Threads, NamedThreadKeepsRunningWhileHooksChange) {
  constexpr int kCycles = 3000;
  CodePage page;
  auto* target = page.put(0, kRoutine);
  const auto routine = reinterpret_cast<Routine>(target);
  original = routine;
  Caller caller(routine);
  HANDLE handle = OpenThread(THREAD_ALL_ACCESS, FALSE, caller.win32_id());
  ASSERT_NE(handle, nullptr);
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    ASSERT_EQ(change(handle, true), NO_ERROR);
    const long seen = caller.calls();
    while (caller.calls() < seen + 3) std::this_thread::yield();
    ASSERT_EQ(change(handle, false), NO_ERROR);
  }
  CloseHandle(handle);
  EXPECT_EQ(caller.wrong(), 0);
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_EQ(hookkit_test::bytes_at(target, kRoutine.size()), kRoutine);
}

TEST(Threads, RealHandleOfTheCallingThreadIsTheCaller) {
  CodePage page;
  original = reinterpret_cast<Routine>(page.put(0, kRoutine));
  HANDLE self = OpenThread(THREAD_ALL_ACCESS, FALSE, GetCurrentThreadId());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(change(self, true), NO_ERROR);  // suspending it would hang here
  EXPECT_EQ(change(self, false), NO_ERROR);
  CloseHandle(self);
}

#else

TEST(Threads, AnotherThreadCannotBeNamedButTheTransactionGoesOn) {
  CodePage page;
  auto* target = page.put(0, kRoutine);
  original = reinterpret_cast<Routine>(target);
  std::thread other([] {});
  const auto handle = reinterpret_cast<HANDLE>(other.native_handle());
  EXPECT_EQ(change(handle, true), ERROR_INVALID_HANDLE);
  EXPECT_EQ(reinterpret_cast<Routine>(target)(1), 1010);
  EXPECT_EQ(change(handle, false), ERROR_INVALID_HANDLE);
  EXPECT_EQ(hookkit_test::bytes_at(target, kRoutine.size()), kRoutine);
  other.join();
}

#endif

}  // namespace
