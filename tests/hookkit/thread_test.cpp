// Threads and hook changes. The calling thread needs no care. Every other thread of the
// process is held still while a commit writes and moved out of rewritten bytes, whether it was
// named or not; on Linux a thread cannot be named (naming one is refused while the
// transaction itself goes on), yet it is held all the same.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "code_page.h"
#include "detours.h"
#include "os.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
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

// What one call's result shows.
enum class Seen { kWrong, kUnhooked, kHooked, kReentered };

// The routine's result for argument 4 is 19; Detour adds 1000 once per call through it.
Seen OneHook(int result) {
  if (result == 19) return Seen::kUnhooked;
  if (result == 1019) return Seen::kHooked;
  return Seen::kWrong;
}

// A caller loops over the routine while the main thread hooks and unhooks it.
class Caller {
 public:
  Caller(Routine routine, std::function<Seen(int)> judge = &OneHook)
      : routine_(routine), judge_(std::move(judge)), thread_([this] { run(); }) {
    while (calls_.load() == 0) std::this_thread::yield();
  }
  ~Caller() {
    stop_.store(true);
    thread_.join();
  }
  long long calls() const { return calls_.load(); }
  long long hooked() const { return hooked_.load(); }
  long long wrong() const { return wrong_.load(); }
  long long reentered() const { return reentered_.load(); }
  int first_wrong() const { return first_wrong_.load(); }
  // Waits until a few more calls are made, so that calls are in flight at every change.
  void let_run() const {
    const long long seen = calls();
    while (calls() < seen + 3) std::this_thread::yield();
  }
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
      switch (judge_(result)) {
        case Seen::kHooked:
          hooked_.fetch_add(1, std::memory_order_relaxed);
          break;
        case Seen::kReentered:
          reentered_.fetch_add(1, std::memory_order_relaxed);
          break;
        case Seen::kWrong:
          if (wrong_.fetch_add(1, std::memory_order_relaxed) == 0) first_wrong_.store(result);
          break;
        case Seen::kUnhooked:
          break;
      }
      calls_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  Routine routine_;
  std::function<Seen(int)> judge_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> calls_{0};
  std::atomic<long long> hooked_{0};
  std::atomic<long long> wrong_{0};
  std::atomic<long long> reentered_{0};
  std::atomic<int> first_wrong_{0};
#ifdef _WIN32
  std::atomic<DWORD> win32_id_{0};
#endif
  std::thread thread_;
};

// Cycles run until at least `least` are done and `seconds` have passed (holding threads is
// slow under Wine, fast natively).
template <typename Cycle>
long run_cycles(long least, double seconds, Cycle cycle) {
  const auto begin = std::chrono::steady_clock::now();
  long cycles = 0;
  while (cycles < least ||
         std::chrono::steady_clock::now() - begin < std::chrono::duration<double>(seconds)) {
    if (!cycle()) break;
    ++cycles;
  }
  return cycles;
}

// A thread nobody names runs through the routine while it is hooked and unhooked: it is held
// for every commit, moved out of the bytes being rewritten, and never meets a torn jump, the
// filler, a freed trampoline or a slot that does not lead on yet.
TEST(Threads, UnnamedThreadRunsThroughWhileHooksChange) {
  CodePage page;
  auto* target = page.put(0, kRoutine);
  const auto routine = reinterpret_cast<Routine>(target);
  original = routine;
  Caller caller(routine);
  const long cycles = run_cycles(300, 2.0, [&] {
    change(hookkit_test::current_thread(), true);
    caller.let_run();
    change(hookkit_test::current_thread(), false);
    caller.let_run();
    return caller.wrong() == 0 && !::testing::Test::HasFailure();
  });
  std::printf("unnamed thread: %ld cycles, %lld calls, %lld hooked\n", cycles, caller.calls(),
              caller.hooked());
  EXPECT_EQ(caller.wrong(), 0) << "first wrong result " << caller.first_wrong();
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_EQ(hookkit_test::bytes_at(target, kRoutine.size()), kRoutine);
}

// Three hooks on one routine, each adding its own digit, attached one by one (each on top of
// the last) and removed in every order: from the top of the chain and out of its middle.
Routine chain_original[3] = {};
template <int N>
int __attribute__((fastcall)) ChainDetour(int x) {
  constexpr int kDigit[3] = {1000, 100, 10000};
  return chain_original[N](x) + kDigit[N];
}
using ChainDetourFn = int(__attribute__((fastcall)) *)(int);
const ChainDetourFn kChainDetours[3] = {&ChainDetour<0>, &ChainDetour<1>, &ChainDetour<2>};

LONG change_chain(int n, bool attach) {
  DetourTransactionBegin();
  void** slot = reinterpret_cast<void**>(&chain_original[n]);
  void* detour = reinterpret_cast<void*>(kChainDetours[n]);
  const LONG changed = attach ? DetourAttach(slot, detour) : DetourDetach(slot, detour);
  const LONG committed = DetourTransactionCommit();
  return changed != NO_ERROR ? changed : committed;
}

// Every hook ran at most once, except that a call overlapping the removal of a hook from the
// middle may enter the routine once more from its top: the removed detour was already running
// and calls through its slot, which points back at the routine after the detach. Then the
// hooks above run twice, never more.
Seen ChainCall(int result) {
  const int digits[3] = {(result / 1000) % 10, (result / 100) % 10, (result / 10000) % 10};
  if (result % 100 != 19 || result / 100000 != 0) return Seen::kWrong;
  bool any = false;
  bool twice = false;
  for (int digit : digits) {
    if (digit > 2) return Seen::kWrong;
    any |= digit > 0;
    twice |= digit == 2;
  }
  if (twice) return Seen::kReentered;
  return any ? Seen::kHooked : Seen::kUnhooked;
}

TEST(Threads, UnnamedThreadRunsThroughAChainWhileItsHooksChange) {
  CodePage page;
  auto* target = page.put(0, kRoutine);
  const auto routine = reinterpret_cast<Routine>(target);
  Caller caller(routine, &ChainCall);
  const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  long order = 0;
  const long cycles = run_cycles(120, 2.0, [&] {
    for (int n = 0; n < 3; ++n) chain_original[n] = routine;
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(change_chain(n, true), NO_ERROR);
      caller.let_run();
    }
    for (int n : kOrders[order++ % 6]) {
      EXPECT_EQ(change_chain(n, false), NO_ERROR);
      caller.let_run();
    }
    return caller.wrong() == 0 && !::testing::Test::HasFailure();
  });
  std::printf("chain: %ld cycles, %lld calls, %lld hooked, %lld entered again after a splice\n",
              cycles, caller.calls(), caller.hooked(), caller.reentered());
  EXPECT_EQ(caller.wrong(), 0) << "first wrong result " << caller.first_wrong();
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_EQ(hookkit_test::bytes_at(target, kRoutine.size()), kRoutine);
}

#ifdef _WIN32

TEST(Threads, NamedThreadKeepsRunningWhileHooksChange) {
  CodePage page;
  auto* target = page.put(0, kRoutine);
  const auto routine = reinterpret_cast<Routine>(target);
  original = routine;
  Caller caller(routine);
  HANDLE handle = OpenThread(THREAD_ALL_ACCESS, FALSE, caller.win32_id());
  ASSERT_NE(handle, nullptr);
  // Every commit also holds the process's other threads: at least 1,000 cycles, then as many
  // as fit in 30 s.
  const long cycles = run_cycles(1000, 30.0, [&] {
    if (change(handle, true) != NO_ERROR) return false;
    caller.let_run();
    return change(handle, false) == NO_ERROR;
  });
  CloseHandle(handle);
  std::printf("named thread: %ld cycles, %lld calls, %lld hooked\n", cycles, caller.calls(),
              caller.hooked());
  EXPECT_GE(cycles, 1000);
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

// The dispositions of every real-time signal.
std::vector<std::uintptr_t> RealTimeHandlers() {
  std::vector<std::uintptr_t> handlers;
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    struct sigaction action;
    sigaction(signal, nullptr, &action);
    handlers.push_back(reinterpret_cast<std::uintptr_t>(action.sa_handler));
  }
  return handlers;
}

void ForeignHandler(int) {}

// A commit with other threads in the process borrows a free real-time signal for holding
// them and leaves every disposition as it found it, a handler someone else installed on the
// highest one included.
TEST(Threads, HoldingLeavesEverySignalDispositionAsItWas) {
  struct sigaction foreign = {};
  foreign.sa_handler = &ForeignHandler;
  sigemptyset(&foreign.sa_mask);
  struct sigaction before;
  ASSERT_EQ(sigaction(SIGRTMAX, &foreign, &before), 0);
  const std::vector<std::uintptr_t> handlers = RealTimeHandlers();

  CodePage page;
  auto* target = page.put(0, kRoutine);
  original = reinterpret_cast<Routine>(target);
  Caller caller(original);
  change(hookkit_test::current_thread(), true);
  caller.let_run();
  change(hookkit_test::current_thread(), false);
  EXPECT_EQ(RealTimeHandlers(), handlers);
  EXPECT_EQ(caller.wrong(), 0);
  EXPECT_GT(caller.hooked(), 0);
  sigaction(SIGRTMAX, &before, nullptr);
}

// The threads of the process, from /proc/self/task.
std::size_t TaskCount() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// A thread that blocks every signal cannot be held; the commit does not wait for it and goes
// on.
TEST(Threads, AThreadBlockingSignalsDoesNotStopTheCommit) {
  std::atomic<bool> blocking{false};
  std::atomic<bool> done{false};
  std::thread blocker([&] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    blocking.store(true);
    while (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!blocking.load()) std::this_thread::yield();
  // Every other thread is held but the blocker, which is not waited for.
  const std::size_t others = TaskCount() - 1;
  EXPECT_EQ(hookkit::os::hold_other_threads(nullptr, 0), others - 1);
  EXPECT_FALSE(hookkit::os::held_every_thread());
  hookkit::os::release_held_threads();
  CodePage page;
  auto* target = page.put(0, kRoutine);
  original = reinterpret_cast<Routine>(target);
  for (int cycle = 0; cycle < 20; ++cycle) {
    change(hookkit_test::current_thread(), true);
    EXPECT_EQ(reinterpret_cast<Routine>(target)(1), 1010);
    change(hookkit_test::current_thread(), false);
  }
  EXPECT_EQ(hookkit_test::bytes_at(target, kRoutine.size()), kRoutine);
  done.store(true);
  blocker.join();
}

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
