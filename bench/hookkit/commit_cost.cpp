// Wall time of one commit: a transaction that attaches 1, 8 or 64 hooks and one that detaches
// them, while 0, 4 or 32 other threads of the process either wait (blocked in a condition
// variable, as most threads of a game client are) or run (calling the hooked routines in a
// loop). Each commit holds every other thread; the hold alone (hold, then release, with no
// hooks) is timed with the same threads, so the report shows what part of a commit it is.
// A report, not a test: scripts/bench-hookkit runs it on linux32 and on win32 under Wine.
//   usage: hookkit_commit_bench [--hold] [rounds]
// Each case makes `rounds` attach and detach commits (default 21), or fewer (at least 5) once
// it has taken 2 s: under Wine one commit can take a second.
// --hold times only the hold (and release) of 0, 4, 16 and 32 running threads and of 4, 16 and
// 32 waiting ones, `rounds` holds each (default 41), 20 ms apart: what scripts/bench-hookkit
// compares with Wine's server on the run's processors and elsewhere.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "detours.h"
#include "os.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace {

using Routine = int(__attribute__((fastcall)) *)(int);
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHooks = 64;
constexpr std::size_t kHookCounts[] = {1, 8, 64};
constexpr std::size_t kThreadCounts[] = {0, 4, 32};
constexpr std::size_t kHeldCounts[] = {0, 4, 16, 32};
constexpr std::size_t kRoutineStride = 16;
constexpr int kMinRounds = 5;
constexpr auto kCaseBudget = std::chrono::seconds(2);
constexpr auto kBetweenHolds = std::chrono::milliseconds(20);

// mov edi,edi; push ebp; mov ebp,esp; lea eax,[ecx+ecx*2+7]; pop ebp; ret
constexpr unsigned char kRoutine[] = {0x8B, 0xFF, 0x55, 0x89, 0xE5, 0x8D,
                                      0x44, 0x49, 0x07, 0x5D, 0xC3};

Routine routines[kMaxHooks];
void* slots[kMaxHooks];

// The replacement does not call through: a running thread then spends its time in its own
// loop and in the routines' first bytes, where a commit has to look for it.
int __attribute__((fastcall, noinline)) Replacement(int x) {
  return x + 1;
}

void place_routines() {
  const std::size_t size = kMaxHooks * kRoutineStride;
  auto* code = static_cast<unsigned char*>(hookkit::os::allocate_executable(size));
  if (code == nullptr) {
    std::fprintf(stderr, "hookkit_commit_bench: no executable memory\n");
    std::exit(1);
  }
  hookkit::os::Protection previous;
  hookkit::os::make_writable(code, size, &previous);
  std::memset(code, 0xCC, size);
  for (std::size_t i = 0; i < kMaxHooks; ++i) {
    std::memcpy(code + i * kRoutineStride, kRoutine, sizeof kRoutine);
    routines[i] = reinterpret_cast<Routine>(code + i * kRoutineStride);
  }
  hookkit::os::restore_protection(code, size, previous);
  hookkit::os::flush_instruction_cache(code, size);
}

enum class Kind { kWaiting, kRunning };

// The other threads of one case, started before its first commit and stopped after its last.
class OtherThreads {
 public:
  OtherThreads(std::size_t count, Kind kind) {
    for (std::size_t i = 0; i < count; ++i) {
      threads_.emplace_back(kind == Kind::kWaiting ? &OtherThreads::wait : &OtherThreads::run, this,
                            i);
    }
    // Every thread has started (and a waiting one is inside its wait) before the first commit.
    while (started_.load() != count) std::this_thread::yield();
  }
  ~OtherThreads() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_.store(true);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  OtherThreads(const OtherThreads&) = delete;
  OtherThreads& operator=(const OtherThreads&) = delete;

 private:
  void wait(std::size_t) {
    std::unique_lock<std::mutex> lock(mutex_);
    started_.fetch_add(1);
    wake_.wait(lock, [this] { return stop_.load(); });
  }
  void run(std::size_t first) {
    started_.fetch_add(1);
    int total = 0;
    for (std::size_t i = first; !stop_.load(std::memory_order_relaxed); ++i) {
      total += routines[i % kMaxHooks](static_cast<int>(i));
    }
    sink_.fetch_add(total, std::memory_order_relaxed);
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> started_{0};
  std::atomic<int> sink_{0};
};

// The handle GetCurrentThread returns (a pseudo-handle on Windows; the same value elsewhere),
// named to each transaction as a mod does.
HANDLE current_thread() {
#ifdef _WIN32
  return GetCurrentThread();
#else
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));
#endif
}

double microseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::micro>(duration).count();
}

struct Summary {
  double median = 0;
  double p90 = 0;
};

Summary summarize(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return Summary{samples[samples.size() / 2], samples[(samples.size() * 9) / 10]};
}

// One transaction over the first `hooks` routines; the time of its commit alone.
double timed_commit(std::size_t hooks, bool attach) {
  DetourTransactionBegin();
  DetourUpdateThread(current_thread());
  for (std::size_t i = 0; i < hooks; ++i) {
    void* detour = reinterpret_cast<void*>(&Replacement);
    const LONG result = attach ? DetourAttach(&slots[i], detour) : DetourDetach(&slots[i], detour);
    if (result != NO_ERROR) {
      std::fprintf(stderr, "hookkit_commit_bench: %s failed: %ld\n", attach ? "attach" : "detach",
                   static_cast<long>(result));
      std::exit(1);
    }
  }
  const Clock::time_point start = Clock::now();
  const LONG committed = DetourTransactionCommit();
  const Clock::time_point end = Clock::now();
  if (committed != NO_ERROR) {
    std::fprintf(stderr, "hookkit_commit_bench: commit failed: %ld\n",
                 static_cast<long>(committed));
    std::exit(1);
  }
  return microseconds(end - start);
}

// Holding the other threads and releasing them, as a commit does, with nothing to write.
// `release` (when given) gets the time of the release alone.
double timed_hold(std::size_t* held, double* release = nullptr) {
  const Clock::time_point start = Clock::now();
  hookkit::os::hold_other_threads(nullptr, 0);
  *held = hookkit::os::held_thread_count();
  const Clock::time_point releasing = Clock::now();
  hookkit::os::release_held_threads();
  const Clock::time_point end = Clock::now();
  if (release != nullptr) *release = microseconds(end - releasing);
  return microseconds(end - start);
}

// Processors this process may run on (taskset narrows them; hardware_concurrency does not
// see that on Linux).
unsigned processors() {
#ifdef _WIN32
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
    return static_cast<unsigned>(__builtin_popcount(static_cast<unsigned>(process)));
  }
  return std::thread::hardware_concurrency();
#else
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
#endif
}

const char* target_name() {
#ifdef _WIN32
  using WineVersion = const char*(__cdecl*)();
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto wine_version = reinterpret_cast<WineVersion>(
      ntdll == nullptr ? nullptr
                       : reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
  static char name[64];
  std::snprintf(name, sizeof name, "win32 (%s%s)", wine_version ? "Wine " : "Windows",
                wine_version ? wine_version() : "");
  return name;
#else
  return "linux32";
#endif
}

// The hold alone with running threads, then with waiting ones: how its cost grows with the
// threads it holds.
void report_holds(int rounds) {
  std::printf(
      "hookkit hold cost on %s, %u processors: hold and release of the other threads, median "
      "(90th percentile) of n holds, in microseconds; of that the release alone\n",
      target_name(), processors());
  std::printf("  %-13s %3s %20s %20s %4s %12s\n", "other threads", "n", "hold + release", "release",
              "held", "per thread");
  for (Kind kind : {Kind::kRunning, Kind::kWaiting}) {
    for (std::size_t threads : kHeldCounts) {
      if (threads == 0 && kind == Kind::kWaiting) continue;
      OtherThreads others(threads, kind);
      std::size_t held = 0;
      timed_hold(&held);  // unmeasured, as the first commit of the other cases
      std::vector<double> holds, releases;
      for (int r = 0; r < rounds; ++r) {
        // The threads run a while between holds, as between the commits of a mod's start and
        // the next one's: a hold right after a release meets threads that have just woken.
        std::this_thread::sleep_for(kBetweenHolds);
        double release = 0;
        holds.push_back(timed_hold(&held, &release));
        releases.push_back(release);
      }
      const Summary hold = summarize(holds), release = summarize(releases);
      char label[32];
      std::snprintf(label, sizeof label, "%zu %s", threads,
                    threads == 0             ? ""
                    : kind == Kind::kRunning ? "running"
                                             : "waiting");
      std::printf("  %-13s %3zu %10.0f (%7.0f) %10.0f (%7.0f) %4zu %12.0f\n", label, holds.size(),
                  hold.median, hold.p90, release.median, release.p90, held,
                  threads == 0 ? 0.0 : hold.median / static_cast<double>(threads));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool holds_only = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
  if (holds_only) {
    --argc;
    ++argv;
  }
  const int rounds = argc > 1 ? std::max(kMinRounds, std::atoi(argv[1])) : (holds_only ? 41 : 21);
  place_routines();
  if (holds_only) {
    report_holds(rounds);
    return 0;
  }
  for (std::size_t i = 0; i < kMaxHooks; ++i) slots[i] = reinterpret_cast<void*>(routines[i]);

  std::printf(
      "hookkit commit cost on %s, %u processors: median (90th percentile) of n commits, in "
      "microseconds; the hold's share of the attach and the detach commit\n",
      target_name(), processors());
  std::printf("  %-13s %5s %3s %20s %20s %20s %4s %11s\n", "other threads", "hooks", "n",
              "attach commit", "detach commit", "hold + release", "held", "hold share");
  for (Kind kind : {Kind::kWaiting, Kind::kRunning}) {
    for (std::size_t threads : kThreadCounts) {
      if (threads == 0 && kind == Kind::kRunning) continue;
      OtherThreads others(threads, kind);
      // One round unmeasured: the first commit pays for the allocator's first region.
      timed_commit(kMaxHooks, true);
      timed_commit(kMaxHooks, false);
      std::vector<double> holds;
      std::size_t held = 0;
      for (int r = 0; r < rounds; ++r) holds.push_back(timed_hold(&held));
      const Summary hold = summarize(holds);
      for (std::size_t hooks : kHookCounts) {
        std::vector<double> attach, detach;
        const Clock::time_point case_start = Clock::now();
        for (int r = 0; r < rounds && (r < kMinRounds || Clock::now() - case_start < kCaseBudget);
             ++r) {
          attach.push_back(timed_commit(hooks, true));
          detach.push_back(timed_commit(hooks, false));
        }
        const Summary a = summarize(attach), d = summarize(detach);
        char label[32];
        std::snprintf(label, sizeof label, "%zu %s", threads,
                      threads == 0             ? ""
                      : kind == Kind::kWaiting ? "waiting"
                                               : "running");
        std::printf(
            "  %-13s %5zu %3zu %10.0f (%7.0f) %10.0f (%7.0f) %10.0f (%7.0f) %4zu %4.0f%% %4.0f%%\n",
            label, hooks, attach.size(), a.median, a.p90, d.median, d.p90, hold.median, hold.p90,
            held, std::min(100.0, 100.0 * hold.median / a.median),
            std::min(100.0, 100.0 * hold.median / d.median));
      }
    }
  }
  return 0;
}
