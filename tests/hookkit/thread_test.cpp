// Threads and hook changes. The calling thread needs no care. Every other thread of the
// process is held still while a commit writes and moved out of rewritten bytes, whether it was
// named or not; on Linux a thread cannot be named (naming one is refused while the
// transaction itself goes on), yet it is held all the same. A thread that cannot be held (made
// so on purpose: on Linux it blocks every signal, on Windows the tests' copy of hookkit is told
// to leave it running) is protected by the order of the writes, the live writes and the
// blocks the commit keeps.
//
// The long cases run a fixed number of cycles; HOOKKIT_THREAD_CYCLES multiplies them for
// longer runs (scripts/soak-live); the long runs (MODS_LONG=1) run ten times as many.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "block.h"
#include "code_page.h"
#include "code_writer.h"
#include "detours.h"
#include "one_hook.h"
#include "os.h"
#include "thread_case.h"
#include "transaction.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#endif

namespace {

using hookkit_test::Change;
using hookkit_test::CodePage;
using hookkit_test::cycles;
using hookkit_test::Routine;

// Four one-byte instructions before the body, so that a thread stopped at random is often
// inside the bytes a hook rewrites: nop x4; lea eax,[ecx+ecx*2]; add eax,7; ret
const std::vector<std::uint8_t> kRoutine = {0x90, 0x90, 0x90, 0x90, 0x8D, 0x04,
                                            0x49, 0x83, 0xC0, 0x07, 0xC3};

Routine original = nullptr;
int __attribute__((fastcall)) Detour(int x) {
  return original(x) + 1000;
}

void** slot_of(Routine* slot) {
  return reinterpret_cast<void**>(slot);
}

LONG change(Change kind, HANDLE thread = hookkit_test::current_thread(), LONG* named = nullptr) {
  return hookkit_test::change_hook(kind, slot_of(&original), reinterpret_cast<void*>(&Detour),
                                   thread, named);
}

// A routine copied into its own code page, with `original` pointing at it.
struct Hookable {
  explicit Hookable(const std::vector<std::uint8_t>& code, std::size_t offset = 0)
      : code(code), target(page.put(offset, code)), routine(reinterpret_cast<Routine>(target)) {
    original = routine;
  }
  bool restored() const { return hookkit_test::bytes_at(target, code.size()) == code; }

  CodePage page;
  std::vector<std::uint8_t> code;
  std::uint8_t* target;
  Routine routine;
};

// The block whose trampoline a slot holds, and whether it is still a live block (a freed
// block is zeroed, or its region released).
const hookkit::HookBlock* block_of(Routine slot) {
  return reinterpret_cast<const hookkit::HookBlock*>(reinterpret_cast<std::uintptr_t>(slot) -
                                                     offsetof(hookkit::HookBlock, trampoline));
}
bool is_allocated(const hookkit::HookBlock* block) {
  // Freeing the last block of a region releases the region.
  return hookkit_test::is_read_execute(block) &&
         __atomic_load_n(&block->magic, __ATOMIC_SEQ_CST) == hookkit::kBlockMagic;
}

// Makes the calling thread one that a commit cannot hold.
void become_unheld() {
#ifdef _WIN32
  hookkit::os::leave_thread_unheld(GetCurrentThreadId());
#else
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
#endif
}
void hold_every_thread_again() {
#ifdef _WIN32
  hookkit::os::leave_thread_unheld(0);
#endif
}

TEST(Threads, CallingThreadNeedsNoCare) {
  Hookable routine(kRoutine);
  EXPECT_EQ(change(Change::kAttach), NO_ERROR);
  EXPECT_EQ(routine.routine(1), 1010);
  EXPECT_EQ(change(Change::kDetach), NO_ERROR);
  EXPECT_EQ(routine.routine(1), 10);
}

// What one call's result shows.
enum class Seen { kWrong, kUnhooked, kHooked, kReentered };

// The routine's result for argument 4 is 19; Detour adds 1000 once per call through it.
Seen OneHook(int result) {
  if (result == 19) return Seen::kUnhooked;
  if (result == 1019) return Seen::kHooked;
  return Seen::kWrong;
}

struct CallerOptions {
  std::function<Seen(int)> judge = &OneHook;
  bool unheld = false;  // a thread that no commit can hold
};

// What calling threads saw, counted call by call.
class Tally {
 public:
  void note(Seen seen, int result) {
    switch (seen) {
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

 private:
  std::atomic<long long> calls_{0};
  std::atomic<long long> hooked_{0};
  std::atomic<long long> wrong_{0};
  std::atomic<long long> reentered_{0};
  std::atomic<int> first_wrong_{0};
};

// A caller loops over the routine while the main thread hooks and unhooks it.
class Caller : public Tally {
 public:
  explicit Caller(Routine routine, CallerOptions options = {})
      : routine_(routine), options_(std::move(options)), thread_([this] { run(); }) {
    while (calls() == 0) std::this_thread::yield();
  }
  ~Caller() {
    stop_.store(true);
    thread_.join();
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
    if (options_.unheld) become_unheld();
    while (!stop_.load(std::memory_order_relaxed)) {
      const int result = routine_(4);
      note(options_.judge(result), result);
    }
    if (options_.unheld) hold_every_thread_again();
  }

  Routine routine_;
  CallerOptions options_;
  std::atomic<bool> stop_{false};
#ifdef _WIN32
  std::atomic<DWORD> win32_id_{0};
#endif
  std::thread thread_;
};

// Hooks and unhooks `original` `count` times, letting the callers run between the changes;
// stops early at the first wrong call.
long attach_detach_cycles(long count, const std::vector<Caller*>& callers,
                          HANDLE thread = hookkit_test::current_thread()) {
  // A few more calls from all of them together: with more callers than processors most are
  // waiting for one at any moment.
  auto total = [&] {
    long long calls = 0;
    for (const Caller* caller : callers) calls += caller->calls();
    return calls;
  };
  auto let_run = [&] {
    const long long seen = total();
    while (total() < seen + 3) std::this_thread::yield();
  };
  auto wrong = [&] {
    for (const Caller* caller : callers) {
      if (caller->wrong() != 0) return true;
    }
    return false;
  };
  long done = 0;
  for (; done < count && !wrong() && !::testing::Test::HasFailure(); ++done) {
    EXPECT_EQ(change(Change::kAttach, thread), NO_ERROR);
    let_run();
    EXPECT_EQ(change(Change::kDetach, thread), NO_ERROR);
    let_run();
  }
  return done;
}

// A thread nobody names runs through the routine while it is hooked and unhooked: it is held
// for every commit, moved out of the bytes being rewritten, and never meets a torn jump, the
// filler, a freed trampoline or a slot that does not lead on yet.
TEST(Threads, UnnamedThreadRunsThroughWhileHooksChange) {
  Hookable routine(kRoutine);
  Caller caller(routine.routine);
  const long done = attach_detach_cycles(cycles(300), {&caller});
  std::printf("unnamed thread: %ld cycles, %lld calls, %lld hooked\n", done, caller.calls(),
              caller.hooked());
  EXPECT_EQ(caller.wrong(), 0) << "first wrong result " << caller.first_wrong();
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_TRUE(routine.restored());
}

// Threads started while hooks change, as a game starts its streaming, audio and network threads
// while a loader starts mods: a starter keeps eight short-lived threads alive, each calling
// the routine for a few milliseconds, so that some start (or are still starting) during each
// commit. Every one of them is held and moved out of the rewritten bytes like any other: none
// may run a torn jump, the filler or a freed block.
// Without the later listings a thread started during a commit crashed the test within 1.5 s on
// Linux, and under Wine in 6 of 8 runs within 4 to 14 s. Threads also end during every commit,
// which under Wine guards that a thread on its way out is not waited for.
// The cycles end early after kStartedSeconds: where processors are few and busy every commit
// waits for each of the threads to be scheduled, and on 2 processors shared with the other
// presets' tests 4,000 cycles took 322 s (5 s alone on 15).
#ifdef _WIN32
constexpr long kStartedCycles = 1000;
#else
constexpr long kStartedCycles = 4000;
#endif
constexpr long kStartedSeconds = 90;

#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer's switch for keeping locals in fake stacks, read at every call.
extern "C" int __asan_option_detect_stack_use_after_return;
#endif

class ThreadStarter : public Tally {
 public:
  explicit ThreadStarter(Routine routine) : routine_(routine), starter_([this] { run(); }) {
    while (calls() == 0) std::this_thread::yield();
  }
  ~ThreadStarter() {
    stop_.store(true);
    starter_.join();
#ifdef __SANITIZE_ADDRESS__
    __asan_option_detect_stack_use_after_return = fake_stacks_;
#endif
  }
  long long started() const {
    return started_.load();
  }

 private:
  static constexpr int kAlive = 8;
  static constexpr auto kLifetime = std::chrono::milliseconds(1);

  void run() {
#ifdef __SANITIZE_ADDRESS__
    // Thousands of threads come and go here, and the fake stack each one maps (11 MB) is not
    // given back in time: the 32-bit address space runs out within a second.
    fake_stacks_ = __asan_option_detect_stack_use_after_return;
    __asan_option_detect_stack_use_after_return = 0;
#endif
    std::thread threads[kAlive];
    for (int next = 0; !stop_.load(); next = (next + 1) % kAlive) {
      if (threads[next].joinable()) threads[next].join();
      threads[next] = std::thread([this] { call_for_a_while(); });
      started_.fetch_add(1, std::memory_order_relaxed);
    }
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
  void call_for_a_while() {
    const auto end = std::chrono::steady_clock::now() + kLifetime;
    while (std::chrono::steady_clock::now() < end) {
      const int result = routine_(4);
      note(OneHook(result), result);
    }
  }

  Routine routine_;
  int fake_stacks_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<long long> started_{0};
  std::thread starter_;
};

TEST(StartedThreads, ThreadsStartedDuringCommitsAreHeldToo) {
  Hookable routine(kRoutine);
  ThreadStarter starter(routine.routine);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(cycles(kStartedSeconds));
  long done = 0;
  for (; done < cycles(kStartedCycles) && std::chrono::steady_clock::now() < end &&
         starter.wrong() == 0 && !HasFailure();
       ++done) {
    EXPECT_EQ(change(Change::kAttach), NO_ERROR);
    starter.let_run();
    EXPECT_EQ(change(Change::kDetach), NO_ERROR);
    starter.let_run();
  }
  std::printf(
      "threads started during commits: %ld of %ld cycles, %lld threads, %zu found by a later "
      "listing, %lld calls, %lld hooked\n",
      done, cycles(kStartedCycles), starter.started(),
      hookkit::os::threads_found_by_later_listings(), starter.calls(), starter.hooked());
  EXPECT_EQ(starter.wrong(), 0) << "first wrong result " << starter.first_wrong();
  EXPECT_GT(starter.hooked(), 0);
  EXPECT_TRUE(routine.restored());
}

// Up to four of the `allowed` processors, from one chosen by the process id on: each preset's
// copy of the next case runs at the same time in the test suite, and pinned to the same four
// processors each would mostly wait for the others.
std::vector<int> four_of(const std::vector<int>& allowed, unsigned long process_id) {
  std::vector<int> four;
  for (std::size_t i = 0; i < allowed.size() && four.size() < 4; ++i) {
    four.push_back(allowed[(process_id + i) % allowed.size()]);
  }
  return four;
}

// Sixteen callers on four processors: most of them are preempted at any moment, in the hold's
// handler, just leaving it, or anywhere in the routine, when the next commit comes.
TEST(Threads, ManyMoreCallersThanProcessorsRunThroughCommits) {
#ifdef _WIN32
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < static_cast<int>(8 * sizeof process_mask); ++cpu) {
    if (process_mask & (DWORD_PTR{1} << cpu)) allowed.push_back(cpu);
  }
  DWORD_PTR four = 0;
  for (int cpu : four_of(allowed, GetCurrentProcessId())) four |= DWORD_PTR{1} << cpu;
  SetProcessAffinityMask(GetCurrentProcess(), four);
#else
  cpu_set_t before;
  sched_getaffinity(0, sizeof before, &before);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) allowed.push_back(cpu);
  }
  cpu_set_t four;
  CPU_ZERO(&four);
  for (int cpu : four_of(allowed, static_cast<unsigned long>(getpid()))) CPU_SET(cpu, &four);
  sched_setaffinity(0, sizeof four, &four);  // the callers inherit it
#endif
  Hookable routine(kRoutine);
  std::vector<std::unique_ptr<Caller>> callers;
  std::vector<Caller*> watched;
  for (int i = 0; i < 16; ++i) {
    callers.push_back(std::make_unique<Caller>(routine.routine));
    watched.push_back(callers.back().get());
  }
  const long done = attach_detach_cycles(cycles(150), watched);
  long long calls = 0;
  for (const Caller* caller : watched) {
    calls += caller->calls();
    EXPECT_EQ(caller->wrong(), 0) << "first wrong result " << caller->first_wrong();
  }
  callers.clear();
#ifdef _WIN32
  SetProcessAffinityMask(GetCurrentProcess(), process_mask);
#else
  sched_setaffinity(0, sizeof before, &before);
#endif
  std::printf("16 callers on 4 processors: %ld cycles, %lld calls\n", done, calls);
  EXPECT_TRUE(routine.restored());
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

LONG change_chain(int n, Change kind) {
  return hookkit_test::change_hook(kind, slot_of(&chain_original[n]),
                                   reinterpret_cast<void*>(kChainDetours[n]),
                                   hookkit_test::current_thread());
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
  Hookable routine(kRoutine);
  Caller caller(routine.routine, {&ChainCall});
  const int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  long done = 0;
  for (; done < cycles(120) && caller.wrong() == 0 && !HasFailure(); ++done) {
    for (int n = 0; n < 3; ++n) chain_original[n] = routine.routine;
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(change_chain(n, Change::kAttach), NO_ERROR);
      caller.let_run();
    }
    for (int n : kOrders[done % 6]) {
      EXPECT_EQ(change_chain(n, Change::kDetach), NO_ERROR);
      caller.let_run();
    }
  }
  std::printf("chain: %ld cycles, %lld calls, %lld hooked, %lld entered again after a splice\n",
              done, caller.calls(), caller.hooked(), caller.reentered());
  EXPECT_EQ(caller.wrong(), 0) << "first wrong result " << caller.first_wrong();
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_TRUE(routine.restored());
}

// --- A thread that cannot be held, calling a routine that is one 5-byte instruction (so it is
// never inside the bytes a hook replaces) through its address, while the main thread hooks and
// unhooks it. The detour does not call through, so the thread never runs in a trampoline;
// instead it checks where its slot leads: never back into the hook (on attach the slot is set
// before the routine's jump is written, on detach the routine is restored before the slot).
// The routine starts 3 bytes before the end of a cache line, so that a plain copy of the jump
// would land in two pieces and a thread could run a mix of old and new bytes.

// mov eax,19; ret
const std::vector<std::uint8_t> kOneInstruction = {0xB8, 0x13, 0x00, 0x00, 0x00, 0xC3};
constexpr std::size_t kAcrossCacheLine = 2 * 64 - 3;
constexpr int kSlotLeadsBackIntoTheHook = -1;

std::uintptr_t probed_target = 0;

int __attribute__((fastcall)) SlotCheckingDetour(int) {
  auto slot = [] {
    return __atomic_load_n(reinterpret_cast<const std::uintptr_t*>(&original), __ATOMIC_SEQ_CST);
  };
  // The slot leads back into the hook while it holds the routine and the routine still jumps
  // to the hook. Read again after the routine, so that a detour preempted between two reads
  // across a whole detach and attach is not taken for one.
  if (slot() == probed_target &&
      __atomic_load_n(reinterpret_cast<const std::uint8_t*>(probed_target), __ATOMIC_SEQ_CST) ==
          0xE9 &&
      slot() == probed_target) {
    return kSlotLeadsBackIntoTheHook;
  }
  return 1019;
}

LONG change_checked(Change kind) {
  return hookkit_test::change_hook(kind, slot_of(&original),
                                   reinterpret_cast<void*>(&SlotCheckingDetour),
                                   hookkit_test::current_thread());
}

// A torn write shows within about 400 cycles on Linux and 80 under Wine (where each commit
// is slower, so the caller runs more calls through each one).
#ifdef _WIN32
constexpr long kUnheldCycles = 500;
#else
constexpr long kUnheldCycles = 2000;
#endif

TEST(UnheldThread, NeverMeetsASlotLeadingBackOrATornJump) {
  Hookable routine(kOneInstruction, kAcrossCacheLine);
  probed_target = reinterpret_cast<std::uintptr_t>(routine.target);
  auto caller_owner = std::make_unique<Caller>(routine.routine, CallerOptions{&OneHook, true});
  Caller& caller = *caller_owner;
  long done = 0;
  for (; done < cycles(kUnheldCycles) && caller.wrong() == 0 && !HasFailure(); ++done) {
    EXPECT_EQ(change_checked(Change::kAttach), NO_ERROR);
    caller.let_run();
    EXPECT_EQ(change_checked(Change::kDetach), NO_ERROR);
    caller.let_run();
  }
  std::printf("unheld thread: %ld cycles, %lld calls, %lld hooked\n", done, caller.calls(),
              caller.hooked());
  EXPECT_EQ(caller.wrong(), 0) << "first wrong result " << caller.first_wrong()
                               << (caller.first_wrong() == kSlotLeadsBackIntoTheHook
                                       ? " (the slot led back into the hook)"
                                       : " (a mix of old and new bytes ran)");
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_TRUE(routine.restored());
  // Every commit kept the block it removed; with the caller gone they are freed.
  caller_owner.reset();
  EXPECT_EQ(hookkit_test::empty_commit(), NO_ERROR);
}

// A thread that blocks the hold (on Linux every signal; on Windows the seam) until told to go.
class UnheldSleeper {
 public:
  UnheldSleeper()
      : thread_([this] {
          become_unheld();
          unheld_.store(true);
          while (!done_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          hold_every_thread_again();
        }) {
    while (!unheld_.load()) std::this_thread::yield();
  }
  ~UnheldSleeper() { let_go(); }
  void let_go() {
    done_.store(true);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> unheld_{false};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::size_t blocks_in_use() {
  std::size_t count = 0;
  for (const hookkit::HookBlock* block = hookkit::next_block_in_use(nullptr); block != nullptr;
       block = hookkit::next_block_in_use(block)) {
    ++count;
  }
  return count;
}

int __attribute__((fastcall)) OtherDetour(int x) {
  return original(x) + 2000;
}

// A commit that could not hold every thread frees no block: the removed hook's block stays
// allocated and intact (the unheld thread might be in its entry thunk), is never handed to
// another hook, and a later commit that holds every thread frees it. The same hook attached
// again takes it back: every byte of it is what a new block would hold, so a thread still in
// it runs the same code, and an unheld thread costs one block per hook, not one per cycle.
TEST(UnheldThread, RemovedBlocksWaitForACommitThatHoldsEveryThread) {
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);  // nothing retired from before
  Hookable routine(kRoutine);
  UnheldSleeper other;
  ASSERT_EQ(change(Change::kAttach), NO_ERROR);
  const hookkit::HookBlock* removed = block_of(original);
  ASSERT_EQ(change(Change::kDetach), NO_ERROR);
  EXPECT_TRUE(is_allocated(removed)) << "freed although a thread was not held";
  const auto kept = hookkit_test::bytes_at(removed, hookkit::kBlockSize);

  ASSERT_EQ(hookkit_test::change_hook(Change::kAttach, slot_of(&original),
                                      reinterpret_cast<void*>(&OtherDetour),
                                      hookkit_test::current_thread()),
            NO_ERROR);
  EXPECT_NE(block_of(original), removed) << "a retired block was handed to another hook";
  EXPECT_EQ(routine.routine(1), 2010);
  const hookkit::HookBlock* other_removed = block_of(original);
  ASSERT_EQ(hookkit_test::change_hook(Change::kDetach, slot_of(&original),
                                      reinterpret_cast<void*>(&OtherDetour),
                                      hookkit_test::current_thread()),
            NO_ERROR);
  EXPECT_EQ(hookkit_test::bytes_at(removed, hookkit::kBlockSize), kept);

  const std::size_t before = blocks_in_use();
  for (int cycle = 0; cycle < 200 && !HasFailure(); ++cycle) {
    ASSERT_EQ(change(Change::kAttach), NO_ERROR);
    EXPECT_EQ(block_of(original), removed) << "the same hook did not take its block back";
    EXPECT_EQ(routine.routine(1), 1010);
    ASSERT_EQ(change(Change::kDetach), NO_ERROR);
  }
  EXPECT_EQ(blocks_in_use(), before) << "blocks grow with the cycles while a thread is unheld";
  EXPECT_TRUE(is_allocated(removed));
  EXPECT_TRUE(is_allocated(other_removed));
  other.let_go();
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  EXPECT_FALSE(is_allocated(removed)) << "not freed by a commit that held every thread";
  EXPECT_FALSE(is_allocated(other_removed));
  EXPECT_TRUE(routine.restored());
}

// However many hooks are removed while a thread cannot be held, every one of their blocks is
// kept: none is freed for want of room to remember it.
TEST(UnheldThread, EveryRemovedBlockIsKeptWhileAThreadIsUnheld) {
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  constexpr int kHooks = 100;
  std::vector<std::unique_ptr<Hookable>> routines;
  std::vector<const hookkit::HookBlock*> removed;
  UnheldSleeper other;
  for (int n = 0; n < kHooks; ++n) {
    routines.push_back(std::make_unique<Hookable>(kRoutine));
    ASSERT_EQ(change(Change::kAttach), NO_ERROR);
    removed.push_back(block_of(original));
    ASSERT_EQ(change(Change::kDetach), NO_ERROR);
  }
  int freed = 0;
  for (const hookkit::HookBlock* block : removed) freed += is_allocated(block) ? 0 : 1;
  EXPECT_EQ(freed, 0) << "removed blocks freed while a thread was not held";
  other.let_go();
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  int kept = 0;
  for (const hookkit::HookBlock* block : removed) kept += is_allocated(block) ? 1 : 0;
  EXPECT_EQ(kept, 0) << "retired blocks not freed by a commit that held every thread";
}

// --- A commit whose write fails part-way (the OS refusing to make a page writable: the tests'
// copy of hookkit fails the chosen write) while a thread that cannot be held calls every
// routine. The transaction attaches routine 0, detaches routine 1 and attaches routine 2, one
// write each, in that order. Everything written is put back and the attach slots too; the new
// blocks of the hooks whose writes began stay allocated (the unheld thread may have taken a
// jump to one before the undo) until a commit that holds every thread frees them, and the
// others are freed at once.
Routine failing_original[3] = {};
template <int N>
int __attribute__((fastcall)) FailingDetour(int x) {
  return failing_original[N](x) + 1000;
}
using FailingDetourFn = int(__attribute__((fastcall)) *)(int);
const FailingDetourFn kFailingDetours[3] = {&FailingDetour<0>, &FailingDetour<1>,
                                            &FailingDetour<2>};

void** failing_slot(int n) {
  return slot_of(&failing_original[n]);
}
void* failing_detour(int n) {
  return reinterpret_cast<void*>(kFailingDetours[n]);
}

struct FailurePoint {
  const char* name;
  int failing_write;  // 0: routine 0's, 1: routine 1's, 2: routine 2's
  bool unheld_caller;
};

void CommitFailingAt(const FailurePoint& point) {
  SCOPED_TRACE(point.name);
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);  // nothing retired from before
  // One 5-byte instruction each: the unheld thread is never inside the bytes a hook replaces.
  Hookable routines[3] = {Hookable(kOneInstruction), Hookable(kOneInstruction),
                          Hookable(kOneInstruction)};
  for (int n = 0; n < 3; ++n) failing_original[n] = routines[n].routine;
  ASSERT_EQ(hookkit_test::change_hook(Change::kAttach, failing_slot(1), failing_detour(1),
                                      hookkit_test::current_thread()),
            NO_ERROR);
  const Routine hooked_slot = failing_original[1];
  const auto hooked_bytes = hookkit_test::bytes_at(routines[1].target, kOneInstruction.size());

  std::atomic<bool> stop{false};
  std::atomic<bool> unheld{false};
  std::atomic<long long> wrong{0};
  std::thread caller;
  if (point.unheld_caller) {
    caller = std::thread([&] {
      become_unheld();
      unheld.store(true);
      while (!stop.load(std::memory_order_relaxed)) {
        for (const Hookable& routine : routines) {
          if (OneHook(routine.routine(4)) == Seen::kWrong) wrong.fetch_add(1);
        }
      }
      hold_every_thread_again();
    });
    while (!unheld.load()) std::this_thread::yield();
  }

  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  ASSERT_EQ(DetourAttach(failing_slot(0), failing_detour(0)), NO_ERROR);
  ASSERT_EQ(DetourDetach(failing_slot(1), failing_detour(1)), NO_ERROR);
  ASSERT_EQ(DetourAttach(failing_slot(2), failing_detour(2)), NO_ERROR);
  const hookkit::HookBlock* fresh[3] = {hookkit::transaction().pending_block(0), nullptr,
                                        hookkit::transaction().pending_block(2)};
  hookkit::fail_logged_write_after(point.failing_write);
  PVOID* failed = nullptr;
  EXPECT_EQ(DetourTransactionCommitEx(&failed), ERROR_INVALID_PARAMETER);
  hookkit::fail_logged_write_after(-1);
  EXPECT_EQ(failed, failing_slot(point.failing_write));

  for (int n : {0, 2}) {
    EXPECT_TRUE(routines[n].restored()) << "routine " << n;
    EXPECT_EQ(failing_original[n], routines[n].routine) << "slot " << n;
    EXPECT_TRUE(hookkit_test::is_read_execute(routines[n].target));
    EXPECT_EQ(routines[n].routine(4), 19);
    // The write of routine 0 always began; routine 2's only when it was the failing one.
    const bool reachable = n == 0 || point.failing_write == 2;
    EXPECT_EQ(is_allocated(fresh[n]), reachable && point.unheld_caller)
        << "new block of routine " << n
        << (reachable ? " (its jump may have been taken)" : " (never reachable)");
  }
  EXPECT_EQ(hookkit_test::bytes_at(routines[1].target, kOneInstruction.size()), hooked_bytes)
      << "the hook whose detach failed is no longer in place";
  EXPECT_EQ(failing_original[1], hooked_slot);
  EXPECT_EQ(routines[1].routine(4), 1019);

  EXPECT_EQ(hookkit_test::change_hook(Change::kDetach, failing_slot(1), failing_detour(1),
                                      hookkit_test::current_thread()),
            NO_ERROR);
  stop.store(true);
  if (caller.joinable()) caller.join();
  EXPECT_EQ(wrong.load(), 0);
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  for (int n : {0, 2}) EXPECT_FALSE(is_allocated(fresh[n])) << "block of routine " << n;
  EXPECT_TRUE(routines[1].restored());
}

TEST(FailedCommit, EveryFailurePointIsUndoneInsideTheHold) {
  const FailurePoint points[] = {
      {"the first write fails, a thread cannot be held", 0, true},
      {"a middle write (a detach) fails, a thread cannot be held", 1, true},
      {"the last write fails, a thread cannot be held", 2, true},
      {"a middle write fails, every thread held", 1, false},
  };
  for (const FailurePoint& point : points) CommitFailingAt(point);
}

// The OS refuses a page to the undo itself: the first routine's jump stays, so its slot keeps
// the trampoline (were it set back to the routine, the detour would call the hook again, for
// good) and its block is kept; the commit still reports its failure. The hook can then be
// detached as usual.
TEST(FailedCommit, AnUndoTheSystemRefusesKeepsTheSlotLeadingOn) {
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  Hookable routines[2] = {Hookable(kOneInstruction), Hookable(kOneInstruction)};
  for (int n = 0; n < 2; ++n) failing_original[n] = routines[n].routine;
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  ASSERT_EQ(DetourAttach(failing_slot(0), failing_detour(0)), NO_ERROR);
  ASSERT_EQ(DetourAttach(failing_slot(1), failing_detour(1)), NO_ERROR);
  const hookkit::HookBlock* first = hookkit::transaction().pending_block(0);
  hookkit::fail_logged_write_after(1);
  hookkit::refuse_undo_of_write(0);
  EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_PARAMETER);
  hookkit::fail_logged_write_after(-1);
  hookkit::refuse_undo_of_write(-1);

  EXPECT_FALSE(routines[0].restored()) << "the seam did not refuse the undo";
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(failing_original[0]),
            hookkit::trampoline_address(first))
      << "the slot of a routine still hooked leads back to the routine";
  EXPECT_TRUE(is_allocated(first));
  EXPECT_EQ(routines[0].routine(4), 1019);
  EXPECT_TRUE(routines[1].restored());
  EXPECT_EQ(failing_original[1], routines[1].routine);
  EXPECT_EQ(routines[1].routine(4), 19);

  EXPECT_EQ(hookkit_test::change_hook(Change::kDetach, failing_slot(0), failing_detour(0),
                                      hookkit_test::current_thread()),
            NO_ERROR);
  EXPECT_TRUE(routines[0].restored());
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  EXPECT_FALSE(is_allocated(first));
}

// --- A thread parked on purpose inside the bytes a commit rewrites: a routine whose first
// bytes are a loop (dec dword [ecx]; jnz back to it; then mov eax,19; ret), called with a
// counter that keeps it there until the main thread sets the counter to 1.
const std::vector<std::uint8_t> kSpinsAtItsStart = {0xFF, 0x09, 0x75, 0xFC, 0xB8,
                                                    0x13, 0x00, 0x00, 0x00, 0xC3};

class Spinner {
 public:
  explicit Spinner(Routine routine)
      : thread_([this, routine] {
          result_.store(routine(static_cast<int>(reinterpret_cast<std::intptr_t>(&counter_))));
          returned_.store(true);
        }) {
    // In the loop once the counter moves.
    while (counter_ == kStart) std::this_thread::yield();
  }
  ~Spinner() {
    let_go();
    thread_.join();
  }
  // The result of its call, once it has left the loop.
  int let_go() {
    while (!returned_.load()) {
      counter_ = 1;  // the loop's decrement is not atomic: set it until the thread leaves
      std::this_thread::yield();
    }
    return result_.load();
  }

 private:
  static constexpr int kStart = 0x7FFFFFFF;
  volatile int counter_ = kStart;
  std::atomic<bool> returned_{false};
  std::atomic<int> result_{0};
  std::thread thread_;
};

// Attached under a thread inside the first bytes: it is held and moved into the trampoline,
// loops there and returns the routine's own result (it had passed the entry already).
TEST(ParkedThread, InsideTheFirstBytesIsMovedIntoTheTrampoline) {
  Hookable routine(kSpinsAtItsStart);
  Spinner spinner(routine.routine);
  ASSERT_EQ(change(Change::kAttach), NO_ERROR);
  EXPECT_EQ(spinner.let_go(), 19);
  int one = 1;
  EXPECT_EQ(routine.routine(static_cast<int>(reinterpret_cast<std::intptr_t>(&one))), 1019);
  ASSERT_EQ(change(Change::kDetach), NO_ERROR);
  EXPECT_TRUE(routine.restored());
}

// Detached under a thread inside the trampoline: it is moved back into the routine and returns
// through the detour that called it.
TEST(ParkedThread, InsideTheTrampolineIsMovedBackIntoTheRoutine) {
  Hookable routine(kSpinsAtItsStart);
  ASSERT_EQ(change(Change::kAttach), NO_ERROR);
  {
    Spinner spinner(routine.routine);
    ASSERT_EQ(change(Change::kDetach), NO_ERROR);
    EXPECT_TRUE(routine.restored());
    EXPECT_EQ(spinner.let_go(), 1019);
  }
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
}

// A widened branch ahead of the loop shifts every later copy in the trampoline: jz to the next
// instruction (6 bytes as a copy); dec dword [ecx] (source offset 2, copy at 6); jnz back to
// it (source 4, copy at 8, widened too); mov eax,19; ret. The thread spins at
// both offsets where the two differ, and each attach and detach finds it at one of them: it
// must be moved by the copy's offset into the trampoline and by the source's back out.
const std::vector<std::uint8_t> kWidenedBranchFirst = {0x74, 0x00, 0xFF, 0x09, 0x75, 0xFC,
                                                       0xB8, 0x13, 0x00, 0x00, 0x00, 0xC3};

TEST(ParkedThread, AfterAWidenedBranchIsMovedByEachCopysOwnOffset) {
  Hookable routine(kWidenedBranchFirst);
  for (int cycle = 0; cycle < 24 && !HasFailure(); ++cycle) {
    Spinner spinner(routine.routine);
    ASSERT_EQ(change(Change::kAttach), NO_ERROR);
    ASSERT_EQ(change(Change::kDetach), NO_ERROR);
    EXPECT_EQ(spinner.let_go(), 19) << "cycle " << cycle;
  }
  EXPECT_TRUE(routine.restored());
  int one = 1;
  EXPECT_EQ(routine.routine(static_cast<int>(reinterpret_cast<std::intptr_t>(&one))), 19);
}

// A detour that has loaded its slot into a register and waits before jumping there (as a call
// through the slot does between the load and the call): the removed block must stay intact
// until the thread has left it, and a later commit frees it. Machine code, so that the
// register is known:
//   mov dword [entered],1; mov edx,[slot]; spin: cmp dword [go],0; jz spin; jmp edx
volatile int detour_entered = 0;
volatile int detour_go = 0;

std::vector<std::uint8_t> register_holding_detour() {
  std::vector<std::uint8_t> code = {0xC7, 0x05};
  hookkit_test::append32(
      code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&detour_entered)));
  hookkit_test::append32(code, 1);
  code.insert(code.end(), {0x8B, 0x15});
  hookkit_test::append32(code,
                         static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&original)));
  code.insert(code.end(), {0x83, 0x3D});
  hookkit_test::append32(code,
                         static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&detour_go)));
  code.insert(code.end(), {0x00, 0x74, 0xF7, 0xFF, 0xE2});
  return code;
}

TEST(ParkedThread, ABlockWhoseAddressAThreadHoldsIsKeptThenFreed) {
  Hookable routine(kRoutine);
  CodePage detour_page;
  void* detour = detour_page.put(0, register_holding_detour());
  detour_entered = 0;
  detour_go = 0;
  ASSERT_EQ(hookkit_test::change_hook(Change::kAttach, slot_of(&original), detour,
                                      hookkit_test::current_thread()),
            NO_ERROR);
  const hookkit::HookBlock* block = block_of(original);
  std::atomic<int> result{0};
  std::thread caller([&] { result.store(routine.routine(4)); });
  while (detour_entered == 0) std::this_thread::yield();
  ASSERT_EQ(hookkit_test::change_hook(Change::kDetach, slot_of(&original), detour,
                                      hookkit_test::current_thread()),
            NO_ERROR);
  EXPECT_TRUE(routine.restored());
  EXPECT_TRUE(is_allocated(block)) << "freed while a thread held its address";
  detour_go = 1;
  caller.join();
  EXPECT_EQ(result.load(), 19);  // the old trampoline, then the routine's body
  ASSERT_EQ(hookkit_test::empty_commit(), NO_ERROR);
  EXPECT_FALSE(is_allocated(block)) << "kept after no thread used it";
}

// A thread started while a hold is under way is found by a later listing and held: it does not
// run on until the release. The tests' copy of hookkit starts it at the one moment that shows
// the rule, after the threads of the first listing are stopped and before the next listing;
// the step waits until the new thread runs.
std::atomic<long long> late_thread_steps{0};
std::atomic<bool> late_thread_stop{false};
std::thread late_thread;
void StartALateThread() {
  late_thread = std::thread([] {
    while (!late_thread_stop.load()) late_thread_steps.fetch_add(1);
  });
  while (late_thread_steps.load() == 0) std::this_thread::yield();
}

TEST(Threads, AThreadStartedBetweenListingsIsHeldToo) {
  std::atomic<bool> stop{false};
  std::atomic<bool> running{false};
  std::thread listed([&] {
    running.store(true);
    while (!stop.load()) {
    }
  });
  while (!running.load()) std::this_thread::yield();
  hookkit::os::between_listings_once(&StartALateThread);
  hookkit::os::hold_other_threads(nullptr, 0);
  const bool every = hookkit::os::held_every_thread();
  const std::size_t held = hookkit::os::held_thread_count();
  const long long before = late_thread_steps.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const long long after = late_thread_steps.load();
  hookkit::os::release_held_threads();
  EXPECT_TRUE(every);
  EXPECT_EQ(held, 2u) << "the thread started during the hold was not held";
  EXPECT_EQ(after, before) << "the thread started during the hold ran on";
  while (late_thread_steps.load() == after) std::this_thread::yield();  // released
  late_thread_stop.store(true);
  late_thread.join();
  stop.store(true);
  listed.join();
}

// Threads come and go, one at a time, each held by one hold while it runs: more of them in
// all than a hold can take at once (256), yet every hold holds every thread, so what the hold
// keeps of a thread (on Windows its handle) goes once the thread has ended.
TEST(Threads, EndedThreadsLeaveTheHoldRoomForNewOnes) {
  constexpr int kThreads = 300;
  for (int i = 0; i < kThreads; ++i) {
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false};
    std::thread worker([&] {
      started.store(true);
      while (!stop.load()) std::this_thread::yield();
    });
    while (!started.load()) std::this_thread::yield();
    hookkit::os::hold_other_threads(nullptr, 0);
    const bool every = hookkit::os::held_every_thread();
    const std::size_t held = hookkit::os::held_thread_count();
    hookkit::os::release_held_threads();
    stop.store(true);
    worker.join();
    ASSERT_TRUE(every) << "thread " << i << " was not held";
    ASSERT_EQ(held, 1u) << "thread " << i;
  }
}

#ifdef _WIN32

// A thread on its way out, stopped in this program's own TLS callback (the loader calls it
// after the engine's, which notes the thread as ending) until the test lets it go.
std::atomic<DWORD> lingering_thread{0};
HANDLE lingering_arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
HANDLE lingering_may_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
void NTAPI LingerOnTheWayOut(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_DETACH || GetCurrentThreadId() != lingering_thread.load()) return;
  SetEvent(lingering_arrived);
  WaitForSingleObject(lingering_may_go, INFINITE);
}
__attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK kLingerer = LingerOnTheWayOut;

// Under Wine a thread's very last steps run where it can no longer be stopped, and waiting for
// it there may never end: a thread that has begun to end is not waited for, and since it may
// still run code on its way out, the commit does not count it as held.
TEST(Threads, AThreadOnItsWayOutIsNotWaitedForNorCountedAsHeld) {
  Hookable routine(kRoutine);
  std::thread leaving([] { lingering_thread.store(GetCurrentThreadId()); });
  ASSERT_EQ(WaitForSingleObject(lingering_arrived, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(change(Change::kAttach), NO_ERROR);
  const bool every = hookkit::os::held_every_thread();
  EXPECT_EQ(routine.routine(1), 1010);
  EXPECT_EQ(change(Change::kDetach), NO_ERROR);
  SetEvent(lingering_may_go);
  leaving.join();
  EXPECT_FALSE(every);
  EXPECT_TRUE(routine.restored());
}

TEST(Threads, NamedThreadKeepsRunningWhileHooksChange) {
  Hookable routine(kRoutine);
  Caller caller(routine.routine);
  HANDLE handle = OpenThread(THREAD_ALL_ACCESS, FALSE, caller.win32_id());
  ASSERT_NE(handle, nullptr);
  const long done = attach_detach_cycles(cycles(300), {&caller}, handle);
  CloseHandle(handle);
  std::printf("named thread: %ld cycles, %lld calls, %lld hooked\n", done, caller.calls(),
              caller.hooked());
  EXPECT_EQ(caller.wrong(), 0);
  EXPECT_GT(caller.hooked(), 0);
  EXPECT_TRUE(routine.restored());
}

TEST(Threads, RealHandleOfTheCallingThreadIsTheCaller) {
  Hookable routine(kRoutine);
  HANDLE self = OpenThread(THREAD_ALL_ACCESS, FALSE, GetCurrentThreadId());
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(change(Change::kAttach, self), NO_ERROR);  // suspending it would hang here
  EXPECT_EQ(change(Change::kDetach, self), NO_ERROR);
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
// them (its handler is in place while they are held) and leaves every disposition as it found
// it, a handler someone else installed on the highest one included.
TEST(Threads, HoldingLeavesEverySignalDispositionAsItWas) {
  struct sigaction foreign = {};
  foreign.sa_handler = &ForeignHandler;
  sigemptyset(&foreign.sa_mask);
  struct sigaction before;
  ASSERT_EQ(sigaction(SIGRTMAX, &foreign, &before), 0);
  const std::vector<std::uintptr_t> handlers = RealTimeHandlers();

  Hookable routine(kRoutine);
  Caller caller(routine.routine);
  hookkit::os::hold_other_threads(nullptr, 0);
  EXPECT_EQ(hookkit::os::held_thread_count(), 1u);
  EXPECT_NE(RealTimeHandlers(), handlers) << "no signal borrowed for holding the caller";
  EXPECT_EQ(RealTimeHandlers().back(), handlers.back()) << "the foreign handler was replaced";
  hookkit::os::release_held_threads();
  EXPECT_EQ(RealTimeHandlers(), handlers);

  EXPECT_EQ(change(Change::kAttach), NO_ERROR);
  caller.let_run();
  EXPECT_EQ(change(Change::kDetach), NO_ERROR);
  EXPECT_EQ(RealTimeHandlers(), handlers);
  EXPECT_EQ(caller.wrong(), 0);
  EXPECT_GT(caller.hooked(), 0);
  sigaction(SIGRTMAX, &before, nullptr);
}

// Whether the thread `tid` of this process blocks `signal` now (its status' SigBlk line).
bool blocks_signal(long tid, int signal) {
  std::FILE* status =
      std::fopen(("/proc/self/task/" + std::to_string(tid) + "/status").c_str(), "r");
  if (status == nullptr) return false;
  char line[256];
  unsigned long long mask = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "SigBlk: %llx", &mask) == 1) break;
  }
  std::fclose(status);
  return ((mask >> (signal - 1)) & 1) != 0;
}

// The release returns only once every held thread has left the handler and the kernel has
// restored its signal mask, so that the next hold (of this copy or another) never meets a
// thread on its way out. The tests' copy makes every thread linger after it has counted itself
// out of the handler, as a thread preempted there would.
TEST(Threads, ReleaseWaitsUntilEveryHeldThreadHasLeftTheHandler) {
  Hookable routine(kRoutine);
  std::atomic<bool> stop{false};
  std::vector<long> tids(3, 0);
  std::vector<std::thread> callers;
  for (long& tid : tids) {
    callers.emplace_back([&stop, &tid, &routine] {
      tid = static_cast<long>(syscall(SYS_gettid));
      while (!stop.load(std::memory_order_relaxed)) routine.routine(4);
    });
  }
  for (long& tid : tids) {
    while (__atomic_load_n(&tid, __ATOMIC_SEQ_CST) == 0) std::this_thread::yield();
  }
  const std::vector<std::uintptr_t> handlers = RealTimeHandlers();
  hookkit::os::delay_leaving_the_handler(20L * 1000 * 1000);
  for (int round = 0; round < 3; ++round) {
    hookkit::os::hold_other_threads(nullptr, 0);
    ASSERT_EQ(hookkit::os::held_thread_count(), tids.size());
    int hold_signal = 0;
    const std::vector<std::uintptr_t> during = RealTimeHandlers();
    for (std::size_t i = 0; i < during.size(); ++i) {
      if (during[i] != handlers[i]) hold_signal = SIGRTMIN + static_cast<int>(i);
    }
    hookkit::os::release_held_threads();
    ASSERT_NE(hold_signal, 0);
    for (long tid : tids) {
      EXPECT_FALSE(blocks_signal(tid, hold_signal))
          << "thread " << tid << " still in the handler after the release";
    }
  }
  hookkit::os::delay_leaving_the_handler(0);
  stop.store(true);
  for (std::thread& caller : callers) caller.join();
}

// A thread that blocks every signal cannot be held: the commit gives up on it and goes on,
// holding every other thread.
TEST(Threads, AThreadBlockingSignalsDoesNotStopTheCommit) {
  std::atomic<bool> blocking{false};
  std::atomic<bool> done{false};
  std::thread blocker([&] {
    become_unheld();
    blocking.store(true);
    while (!done.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!blocking.load()) std::this_thread::yield();
  Hookable routine(kRoutine);
  Caller caller(routine.routine);
  hookkit::os::hold_other_threads(nullptr, 0);
  EXPECT_EQ(hookkit::os::held_thread_count(), 1u) << "the caller is held, the blocker is not";
  EXPECT_FALSE(hookkit::os::held_every_thread());
  hookkit::os::release_held_threads();
  for (int cycle = 0; cycle < 20; ++cycle) {
    EXPECT_EQ(change(Change::kAttach), NO_ERROR);
    EXPECT_EQ(routine.routine(1), 1010);
    caller.let_run();
    EXPECT_EQ(change(Change::kDetach), NO_ERROR);
  }
  EXPECT_EQ(caller.wrong(), 0);
  EXPECT_TRUE(routine.restored());
  done.store(true);
  blocker.join();
}

TEST(Threads, AnotherThreadCannotBeNamedButTheTransactionGoesOn) {
  Hookable routine(kRoutine);
  std::thread other([] {});
  const auto handle = reinterpret_cast<HANDLE>(other.native_handle());
  LONG named = NO_ERROR;
  EXPECT_EQ(change(Change::kAttach, handle, &named), NO_ERROR);
  EXPECT_EQ(named, ERROR_INVALID_HANDLE);
  EXPECT_EQ(routine.routine(1), 1010);
  EXPECT_EQ(change(Change::kDetach, handle, &named), NO_ERROR);
  EXPECT_EQ(named, ERROR_INVALID_HANDLE);
  EXPECT_TRUE(routine.restored());
  other.join();
}

#endif

}  // namespace
