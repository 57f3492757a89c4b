// A thread interrupted inside hooked code: a routine whose loop lies in the bytes a hook
// steals, a thread spinning in it, and a handler interrupting that thread again and again (on
// Linux a signal handler with an empty mask, on Windows a vectored exception handler after a
// PAGE_GUARD fault inside the routine) while the main thread attaches and detaches the hook
// commit after commit. When the hold stops the thread inside the handler, the position the
// handler will return to lies in a context saved deep on the thread's stack: it must be moved
// out of rewritten bytes like the thread's own, and a block it may return into kept.
//
// HOOKKIT_THREAD_CYCLES multiplies the cycles; the long runs (MODS_LONG=1) run ten times as
// many.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "code_page.h"
#include "detours.h"
#include "one_hook.h"
#include "thread_case.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

using hookkit_test::Change;
using hookkit_test::CodePage;
using hookkit_test::cycles;
using hookkit_test::Routine;

// nop; dec dword [ecx]; jnz back to the nop; mov eax,19; ret. All three instructions of the
// loop are stolen, so an interrupted position inside it lies in rewritten bytes on attach and
// in the trampoline on detach.
const std::vector<std::uint8_t> kLoopsInItsStolenBytes = {0x90, 0xFF, 0x09, 0x75, 0xFB, 0xB8,
                                                          0x13, 0x00, 0x00, 0x00, 0xC3};

Routine original = nullptr;
int __attribute__((fastcall)) Detour(int x) {
  return original(x) + 1000;
}

LONG change(Change kind) {
  return hookkit_test::change_hook(kind, reinterpret_cast<void**>(&original),
                                   reinterpret_cast<void*>(&Detour),
                                   hookkit_test::current_thread());
}

// The spinner's loop counter, alone in a page of its own (on Windows the page is guarded).
struct CounterPage {
  CounterPage() {
#ifdef _WIN32
    base = static_cast<volatile int*>(
        VirtualAlloc(nullptr, kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    base = static_cast<volatile int*>(aligned_alloc(kPage, kPage));
#endif
  }
  ~CounterPage() {
#ifdef _WIN32
    VirtualFree(const_cast<int*>(base), 0, MEM_RELEASE);
#else
    std::free(const_cast<int*>(base));
#endif
  }
  static constexpr std::size_t kPage = 4096;
  volatile int* base;
};

// Calls the routine again and again, each call looping a few thousand times in its first
// bytes; the result tells whether the call went through the hook.
class Spinner {
 public:
  Spinner(Routine routine, volatile int* counter)
      : routine_(routine), counter_(counter), thread_([this] { run(); }) {
    while (calls_.load() == 0) std::this_thread::yield();
  }
  ~Spinner() {
    stop_.store(true);
    thread_.join();
  }
  long long calls() const { return calls_.load(); }
  long long hooked() const { return hooked_.load(); }
  long long wrong() const { return wrong_.load(); }
  int first_wrong() const { return first_wrong_.load(); }
  unsigned long id() const { return id_.load(); }

 private:
  void run() {
#ifdef _WIN32
    id_.store(GetCurrentThreadId());
#else
    id_.store(static_cast<unsigned long>(syscall(SYS_gettid)));
#endif
    while (!stop_.load(std::memory_order_relaxed)) {
      *counter_ = 4000;
      const int result = routine_(static_cast<int>(reinterpret_cast<std::intptr_t>(counter_)));
      if (result == 1019) hooked_.fetch_add(1, std::memory_order_relaxed);
      if (result != 19 && result != 1019 && wrong_.fetch_add(1) == 0) first_wrong_.store(result);
      calls_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  Routine routine_;
  volatile int* counter_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> calls_{0};
  std::atomic<long long> hooked_{0};
  std::atomic<long long> wrong_{0};
  std::atomic<int> first_wrong_{0};
  std::atomic<unsigned long> id_{0};
  std::thread thread_;
};

// Handlers that were entered, and a handler's own work: long enough that a hold often stops
// the thread inside it.
std::atomic<long long> interruptions{0};
std::atomic<int> inside_handler{0};
void work_a_while(int steps = 2000) {
  inside_handler.fetch_add(1);
  for (volatile int i = 0; i < steps; i = i + 1) {
  }
  interruptions.fetch_add(1, std::memory_order_relaxed);
  inside_handler.fetch_sub(1);
}

#ifdef _WIN32

volatile int* guarded = nullptr;

LONG WINAPI OnGuardPage(EXCEPTION_POINTERS* fault) {
  const EXCEPTION_RECORD* record = fault->ExceptionRecord;
  if (record->ExceptionCode != STATUS_GUARD_PAGE_VIOLATION || record->NumberParameters < 2 ||
      record->ExceptionInformation[1] != reinterpret_cast<ULONG_PTR>(guarded)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  work_a_while();
  return EXCEPTION_CONTINUE_EXECUTION;  // the guard is gone: the access runs again and passes
}

// Guards the counter's page again each time the spinner has taken the last fault.
class Interrupter {
 public:
  Interrupter(const Spinner&, volatile int* counter)
      : handler_((guarded = counter, AddVectoredExceptionHandler(1, &OnGuardPage))),
        thread_([this, counter] {
          while (!stop_.load()) {
            const long long seen = interruptions.load();
            DWORD old = 0;
            VirtualProtect(const_cast<int*>(counter), CounterPage::kPage,
                           PAGE_READWRITE | PAGE_GUARD, &old);
            // Until the spinner has taken the fault, even when told to stop: the guard must not
            // outlive the handler.
            while (interruptions.load() == seen) std::this_thread::yield();
          }
        }) {}
  ~Interrupter() {
    stop_.store(true);
    thread_.join();
    RemoveVectoredExceptionHandler(handler_);
  }

 private:
  void* handler_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

#else

enum class Handler {
  kWithInfo,        // SA_SIGINFO
  kPlain,           // no SA_SIGINFO: the kernel's other frame layout
  kHidingItsFrame,  // SA_SIGINFO, and the handler rewrites a word the frame is known by
};

void OnSignalInfo(int, siginfo_t*, void*) {
  work_a_while();
}
void OnSignal(int) {
  work_a_while();
}
// The kernel keeps the interrupted stack pointer twice in the frame and resumes from the
// first; changing the second leaves the frame working but no longer recognized. A hold that
// comes with the signal stops the thread before the handler has run: it works longer, so
// that most holds find the frame changed.
void OnSignalHidingItsFrame(int, siginfo_t*, void* context) {
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_UESP] = 0;
  work_a_while(20000);
}

// Sends the spinner SIGUSR1 again and again, one at a time; the handler has an empty mask.
class Interrupter {
 public:
  Interrupter(const Spinner& spinner, Handler handler, volatile int* counter) : counter_(counter) {
    struct sigaction action = {};
    if (handler == Handler::kPlain) {
      action.sa_handler = &OnSignal;
      action.sa_flags = SA_RESTART;
    } else {
      action.sa_sigaction = handler == Handler::kWithInfo ? &OnSignalInfo : &OnSignalHidingItsFrame;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
    }
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous_);
    const auto tid = static_cast<pid_t>(spinner.id());
    thread_ = std::thread([this, tid] {
      while (!stop_.load()) {
        if (paused_.load()) {
          idle_.store(true);
          std::this_thread::yield();
          continue;
        }
        idle_.store(false);
        const long long seen = interruptions.load();
        syscall(SYS_tgkill, getpid(), tid, SIGUSR1);
        // Until the spinner has taken it, even when told to stop: the signal must not outlive
        // the handler.
        while (interruptions.load() == seen) std::this_thread::yield();
      }
    });
  }
  ~Interrupter() {
    stop_.store(true);
    thread_.join();
    sigaction(SIGUSR1, &previous_, nullptr);
  }
  // Returns once no signal is on its way and the spinner has run its loop again after the
  // last handler: it is in no handler now.
  void pause() {
    paused_.store(true);
    while (!idle_.load() || inside_handler.load() != 0) std::this_thread::yield();
    const int seen = *counter_;
    while (*counter_ == seen) std::this_thread::yield();
  }
  void resume() {
    idle_.store(false);
    paused_.store(false);
  }

 private:
  volatile int* counter_;
  struct sigaction previous_ = {};
  std::atomic<bool> stop_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> idle_{false};
  std::thread thread_;
};

#endif

// The cycles end early after kSeconds (times the long-run factor): under AddressSanitizer a
// case's 5,000 cycles took up to 46 s on 15 processors. A broken rule crashes within a second.
#ifdef _WIN32
constexpr long kCycles = 1500;
#else
constexpr long kCycles = 5000;
#endif
constexpr long kSeconds = 15;

#ifdef _WIN32
enum class Handler { kVectored };
#endif

void RunInterrupted(Handler handler) {
  // Before the interrupter starts: it waits for the count to move on from what it saw, and a
  // count set back after its first signal would keep it waiting for good.
  interruptions.store(0);
  CodePage page;
  const std::uint8_t* target = page.put(0, kLoopsInItsStolenBytes);
  const auto routine = reinterpret_cast<Routine>(target);
  original = routine;
  CounterPage counter;
  Spinner spinner(routine, counter.base);
#ifdef _WIN32
  (void)handler;
  Interrupter interrupter(spinner, counter.base);
#else
  Interrupter interrupter(spinner, handler, counter.base);
  // A frame that is not recognized cannot be moved: such a handler runs only while the hook
  // is taken out, where keeping the block it may return into is enough.
  const bool hides_its_frame = handler == Handler::kHidingItsFrame;
#endif
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(cycles(kSeconds));
  long done = 0;
  for (; done < cycles(kCycles) && std::chrono::steady_clock::now() < end && spinner.wrong() == 0 &&
         !::testing::Test::HasFailure();
       ++done) {
#ifndef _WIN32
    if (hides_its_frame) interrupter.pause();
#endif
    EXPECT_EQ(change(Change::kAttach), NO_ERROR);
#ifndef _WIN32
    if (hides_its_frame) interrupter.resume();
#endif
    EXPECT_EQ(change(Change::kDetach), NO_ERROR);
  }
  std::printf("%ld of %ld cycles, %lld calls, %lld hooked, %lld interruptions\n", done,
              cycles(kCycles), spinner.calls(), spinner.hooked(), interruptions.load());
  EXPECT_EQ(spinner.wrong(), 0) << "first wrong result " << spinner.first_wrong();
  // Where processors are few and busy the interrupter runs less often than the commits
  // (1,405 interruptions in 1,500 cycles on 2 cores under Wine); a case where it seldom ran at
  // all shows little.
  EXPECT_GT(interruptions.load(), done / 4) << "the handler seldom ran: the case shows little";
  EXPECT_EQ(hookkit_test::bytes_at(target, kLoopsInItsStolenBytes.size()), kLoopsInItsStolenBytes);
}

#ifdef _WIN32
TEST(InterruptedThread, AnExceptionHandlerAfterAGuardPageFaultResumesSafely) {
  RunInterrupted(Handler::kVectored);
}
#else
TEST(InterruptedThread, ASignalHandlerWithSigInfoResumesSafely) {
  RunInterrupted(Handler::kWithInfo);
}
TEST(InterruptedThread, APlainSignalHandlerResumesSafely) {
  RunInterrupted(Handler::kPlain);
}
// The block such a handler may return into is kept (retired, not freed) from the words deeper
// on the stack that point into it.
TEST(InterruptedThread, AHandlerWhoseFrameIsNotRecognizedReturnsIntoAKeptBlock) {
  RunInterrupted(Handler::kHidingItsFrame);
}
#endif

}  // namespace
