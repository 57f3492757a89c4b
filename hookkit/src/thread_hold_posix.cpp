// Holding the process's other threads on Linux. A thread cannot be suspended from outside, so
// each one is sent a real-time signal (tgkill) whose handler parks it: it publishes its
// interrupted context, acknowledges, and sleeps on a futex until the commit releases it. The
// committer reads and moves the thread's instruction pointer through that context; the
// kernel resumes the thread from it when the handler returns.
//
// The threads are listed from /proc/self/task, signalled and waited for; thread_hold.cpp lists
// again until a listing finds no thread not seen yet.
//
// Every hookkit copy in the process (one per mod) has its own handler. A copy takes a
// real-time signal that nobody handles, installs its handler only for the time of one commit
// and then restores the previous disposition, passing through SIG_IGN so that a signal still
// pending for a thread that never took it is discarded rather than delivered to no handler.
//
// The release waits until every held thread has returned from the handler with its mask
// restored, so no commit meets a thread on its way out of the last one. A thread whose hold
// signal is blocked at the moment is still not yet taken for one that blocks it for good: a
// thread that glibc is still starting (it starts with every signal blocked) takes the pending
// signal a moment later and answers. Only a thread that keeps the signal blocked past a grace
// period is given up on.
#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "os.h"
#include "thread_hold.h"
#include "thread_state.h"

namespace hookkit::os {
namespace {

using hold::kMaxHeld;
// How long the committer waits for the threads to answer, and for the last one to leave the
// handler after the release.
constexpr long kAnswerWaitNs = 500L * 1000 * 1000;
// How long a thread may keep the hold signal blocked before it is taken for one that blocks
// it for good, and how often its mask is looked at meanwhile (reading it costs a file read).
constexpr long kBlockedGraceNs = 100L * 1000 * 1000;
constexpr long kMaskPollNs = 200L * 1000;
// Threads that kept the signal blocked past the grace period at an earlier commit: while
// they still block it they are given up on at once rather than waited for again.
constexpr std::size_t kMaxKnownBlockers = 16;

struct Parked {
  int tid;                // 0 once the thread is gone
  ucontext_t* context;    // set by the thread's handler
  unsigned acknowledged;  // the hold generation the thread answered
};

// How the committer sees one signalled thread while it waits.
struct Waiting {
  bool given_up;
  long long blocked_since;  // 0 while its mask lets the signal through
};

// One hold, and what holds carry on to the next.
struct SignalHold {
  // Shared between the committer and the handlers: accessed with atomic builtins only.
  Parked parked[kMaxHeld];
  std::size_t parked_count;
  unsigned generation;
  int released_generation;  // a futex word: the last generation released
  int inside_handler;

  // The committer's.
  int signal;  // 0: no handler in place
  bool installed;
  struct sigaction previous_action;
  Waiting waiting[kMaxHeld];
  // For each stopped thread of the hold, the index of its parked entry (whose context a move
  // writes).
  std::size_t held_parked[kMaxHeld];
  int known_blockers[kMaxKnownBlockers];
};
SignalHold hold_state;

long futex(int* word, int operation, int value) {
  return syscall(SYS_futex, word, operation, value, nullptr, nullptr, 0);
}

long long now_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int current_tid() {
  return static_cast<int>(current_thread_id());
}

#ifdef HOOKKIT_TEST_SEAMS
long handler_exit_delay_ns = 0;
// A thread preempted on its way out of the handler, after it counted itself out.
void delay_handler_exit() {
  const long delay = __atomic_load_n(&handler_exit_delay_ns, __ATOMIC_RELAXED);
  if (delay == 0) return;
  // The system call's own 32-bit layout (the C library's timespec may be the 64-bit one).
  struct {
    long seconds;
    long nanoseconds;
  } pause = {0, delay};
  syscall(SYS_nanosleep, &pause, nullptr);
}
#else
void delay_handler_exit() {}
#endif

// Async-signal-safe only: atomic builtins and raw system calls.
void park(int, siginfo_t*, void* context) {
  const int saved_errno = errno;
  __atomic_add_fetch(&hold_state.inside_handler, 1, __ATOMIC_SEQ_CST);
  const unsigned generation = __atomic_load_n(&hold_state.generation, __ATOMIC_ACQUIRE);
  if (static_cast<unsigned>(__atomic_load_n(&hold_state.released_generation, __ATOMIC_ACQUIRE)) !=
      generation) {
    const int tid = current_tid();
    const std::size_t count = __atomic_load_n(&hold_state.parked_count, __ATOMIC_ACQUIRE);
    for (std::size_t i = 0; i < count; ++i) {
      if (__atomic_load_n(&hold_state.parked[i].tid, __ATOMIC_RELAXED) != tid) continue;
      __atomic_store_n(&hold_state.parked[i].context, static_cast<ucontext_t*>(context),
                       __ATOMIC_RELAXED);
      __atomic_store_n(&hold_state.parked[i].acknowledged, generation, __ATOMIC_RELEASE);
      break;
    }
    for (;;) {
      const int released = __atomic_load_n(&hold_state.released_generation, __ATOMIC_ACQUIRE);
      if (static_cast<unsigned>(released) == generation) break;
      futex(&hold_state.released_generation, FUTEX_WAIT_PRIVATE, released);
    }
  }
  __atomic_sub_fetch(&hold_state.inside_handler, 1, __ATOMIC_SEQ_CST);
  delay_handler_exit();
  errno = saved_errno;
}

// A real-time signal without a handler (the same one for every copy while none holds it).
int free_signal() {
  for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) return signal;
  }
  return 0;
}

// The ids of the process's threads, from /proc/self/task, read with getdents64 into a buffer
// on the stack (no directory stream, no allocation).
std::size_t list_threads(int* tids, std::size_t capacity) {
  const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t count = 0;
  alignas(8) char buffer[4096];
  for (;;) {
    const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      struct Entry {
        unsigned long long inode;
        long long offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
      at += entry->length;
      int tid = 0;
      const char* c = entry->name;
      for (; *c >= '0' && *c <= '9'; ++c) tid = tid * 10 + (*c - '0');
      if (*c != '\0' || tid == 0 || count == capacity) continue;
      tids[count++] = tid;
    }
  }
  close(fd);
  return count;
}

// Where the text after `key` begins, the key standing at the start of a line; null without it.
const char* after_key(const char* text, const char* key) {
  for (const char* line = text; *line != '\0';) {
    const char* t = line;
    const char* k = key;
    while (*k != '\0' && *t == *k) ++t, ++k;
    if (*k == '\0') return t;
    while (*line != '\0' && *line != '\n') ++line;
    if (*line == '\n') ++line;
  }
  return nullptr;
}

enum class Mask { kLetsThrough, kBlocks, kGone };

// Whether the thread blocks `signal` now, from the SigBlk line of its status.
Mask signal_mask(int tid, int signal) {
  // Built by hand rather than with strlen or strstr: the fewer C library routines a commit
  // calls, the more of them can be hooked themselves.
  static constexpr char kPrefix[] = "/proc/self/task/";
  static constexpr char kSuffix[] = "/status";
  char path[48];
  std::size_t at = 0;
  for (const char* c = kPrefix; *c != '\0'; ++c) path[at++] = *c;
  char digits[12];
  int n = 0;
  for (int t = tid; t > 0; t /= 10) digits[n++] = static_cast<char>('0' + t % 10);
  while (n > 0) path[at++] = digits[--n];
  for (const char* c = kSuffix;; ++c) {
    path[at++] = *c;
    if (*c == '\0') break;
  }
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Mask::kGone;
  char text[2048];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return Mask::kGone;
  text[got] = '\0';
  const char* line = after_key(text, "SigBlk:");
  if (line == nullptr) return Mask::kLetsThrough;
  while (*line == ' ' || *line == '\t') ++line;
  const char* end = line;
  while ((*end >= '0' && *end <= '9') || (*end >= 'a' && *end <= 'f')) ++end;
  // The mask in hexadecimal, highest signal first; bit (signal - 1) from the end.
  const int bit = signal - 1;
  const char* digit = end - 1 - bit / 4;
  if (digit < line) return Mask::kLetsThrough;
  const int value = *digit <= '9' ? *digit - '0' : *digit - 'a' + 10;
  return ((value >> (bit % 4)) & 1) != 0 ? Mask::kBlocks : Mask::kLetsThrough;
}

bool answered(std::size_t index) {
  return __atomic_load_n(&hold_state.parked[index].acknowledged, __ATOMIC_ACQUIRE) ==
         hold_state.generation;
}

bool is_known_blocker(int tid) {
  for (int known : hold_state.known_blockers) {
    if (known == tid) return true;
  }
  return false;
}

void remember_blocker(int tid) {
  for (int& known : hold_state.known_blockers) {
    if (known != 0) continue;
    known = tid;
    return;
  }
}

// Forgets the blockers that are no longer in the process (a later thread may get the id).
void forget_gone_blockers(const int* tids, std::size_t count) {
  for (int& known : hold_state.known_blockers) {
    bool listed = false;
    for (std::size_t i = 0; i < count && !listed; ++i) listed = tids[i] == known;
    if (!listed) known = 0;
  }
}

// Whether the committer is done waiting for the index-th thread: it answered, is gone, or was
// given up on (it keeps the signal blocked past the grace period, or is a known blocker that
// still blocks it). The mask is looked at only every kMaskPollNs.
bool settled(std::size_t index, long long now, bool look_at_mask) {
  Parked& thread = hold_state.parked[index];
  Waiting& wait = hold_state.waiting[index];
  if (thread.tid == 0 || wait.given_up || answered(index)) return true;
  if (!look_at_mask) return false;
  switch (signal_mask(thread.tid, hold_state.signal)) {
    case Mask::kGone:
      __atomic_store_n(&thread.tid, 0, __ATOMIC_RELAXED);
      return true;
    case Mask::kLetsThrough:
      wait.blocked_since = 0;
      return false;
    case Mask::kBlocks:
      if (wait.blocked_since == 0) wait.blocked_since = now;
      if (is_known_blocker(thread.tid)) {
        wait.given_up = true;
      } else if (now - wait.blocked_since >= kBlockedGraceNs) {
        wait.given_up = true;
        remember_blocker(thread.tid);
      }
      return wait.given_up;
  }
  return false;
}

// Where the parked thread was interrupted, what its registers and stack hold, and the
// contexts of handlers it was running when the hold signal came.
void read_state(const ucontext_t& context, BlockSearch blocks, ThreadState* state) {
  const greg_t* registers = context.uc_mcontext.gregs;
  Position stopped;
  stopped.ip = static_cast<std::uintptr_t>(registers[REG_EIP]);
  const int order[] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_ESI, REG_EDI, REG_EBP};
  for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
    stopped.registers[i] = static_cast<std::uintptr_t>(registers[order[i]]);
  }
  auto selector = [&](int reg) { return static_cast<std::uint16_t>(registers[reg] & 0xFFFF); };
  const Selectors own{selector(REG_CS), selector(REG_SS), selector(REG_DS), selector(REG_ES)};
  read_thread_state(stopped, static_cast<std::uintptr_t>(registers[REG_ESP]), own, blocks, state);
}

bool is_parked(int tid, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (hold_state.parked[i].tid == tid) return true;
  }
  return false;
}

// Puts the hold's handler in place for this hold only and starts a new hold generation.
bool install_handler() {
  struct sigaction action = {};
  action.sa_sigaction = &park;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (sigaction(hold_state.signal, &action, &hold_state.previous_action) != 0) return false;
  unsigned generation = hold_state.generation + 1;
  if (generation == 0) generation = 1;
  __atomic_store_n(&hold_state.generation, generation, __ATOMIC_RELEASE);
  hold_state.installed = true;
  return true;
}

// Publishes the parked entries [from, to) to the handler and sends each thread the signal.
void signal_threads(std::size_t from, std::size_t to) {
  __atomic_store_n(&hold_state.parked_count, to, __ATOMIC_RELEASE);
  const pid_t process = getpid();
  for (std::size_t i = from; i < to; ++i) {
    if (syscall(SYS_tgkill, process, hold_state.parked[i].tid, hold_state.signal) != 0) {
      __atomic_store_n(&hold_state.parked[i].tid, 0, __ATOMIC_RELAXED);
    }
  }
}

// Waits for the threads [from, to) until each answers, is gone, or keeps the signal blocked
// past the grace period; none longer than kAnswerWaitNs.
void wait_for_answers(std::size_t from, std::size_t to) {
  const long long start = now_ns();
  long long next_mask_look = start + kMaskPollNs;
  for (;;) {
    const long long now = now_ns();
    const bool look_at_mask = now >= next_mask_look;
    if (look_at_mask) next_mask_look = now + kMaskPollNs;
    bool all_settled = true;
    for (std::size_t i = from; i < to; ++i) all_settled &= settled(i, now, look_at_mask);
    if (all_settled || now - start >= kAnswerWaitNs) break;
    sched_yield();
  }
}

}  // namespace

bool hold::begin() {
  __atomic_store_n(&hold_state.parked_count, 0, __ATOMIC_RELEASE);
  hold_state.installed = false;
  hold_state.signal = free_signal();
  return hold_state.signal != 0;
}

// Adds the threads not seen yet in this hold (nor the caller) to the parked list, unpublished.
// A thread left out for want of room is missed.
std::size_t hold::add_unseen(std::size_t found, bool first_listing, const HANDLE*, std::size_t,
                             bool* missed) {
  int tids[kMaxHeld + 1];
  const std::size_t listed = list_threads(tids, kMaxHeld + 1);
  if (first_listing) forget_gone_blockers(tids, listed);
  const int self = current_tid();
  std::size_t count = found;
  for (std::size_t i = 0; i < listed; ++i) {
    if (tids[i] == self || is_parked(tids[i], found)) continue;
    if (count == kMaxHeld) {
      *missed = true;
      break;
    }
    hold_state.parked[count] = Parked{tids[i], nullptr, 0};
    hold_state.waiting[count] = Waiting{false, 0};
    ++count;
  }
  // A listing that could not hold every thread id leaves some unknown.
  if (listed > kMaxHeld) *missed = true;
  return count;
}

// The handler goes in place before the first thread is signalled.
bool hold::stop(std::size_t from, std::size_t to, bool* missed) {
  if (!hold_state.installed && !install_handler()) {
    *missed = true;
    return false;
  }
  signal_threads(from, to);
  wait_for_answers(from, to);
  return true;
}

// What the commit works with is fixed here: a thread that answers later still waits for the
// release, but its context is neither read nor moved. A thread neither held nor gone is missed.
void hold::finish(std::size_t found, const HANDLE*, std::size_t, bool* missed) {
  if (!hold_state.installed) {
    // Alone, or the handler could not be put in place: nothing to release.
    __atomic_store_n(&hold_state.parked_count, 0, __ATOMIC_RELEASE);
    hold_state.signal = 0;
    return;
  }
  Stopped& held = stopped();
  for (std::size_t i = 0; i < found; ++i) {
    if (answered(i)) {
      hold_state.held_parked[held.count] = i;
      read_state(*hold_state.parked[i].context, held.blocks, &held.states[held.count++]);
    } else if (hold_state.parked[i].tid != 0) {
      *missed = true;
    }
  }
}

bool hold::move_own(std::size_t index, std::uintptr_t ip) {
  hold_state.parked[hold_state.held_parked[index]].context->uc_mcontext.gregs[REG_EIP] =
      static_cast<greg_t>(ip);
  return true;
}

#ifdef HOOKKIT_TEST_SEAMS
void delay_leaving_the_handler(long nanoseconds) {
  __atomic_store_n(&handler_exit_delay_ns, nanoseconds, __ATOMIC_RELAXED);
}
#endif

void release_held_threads() {
  if (hold_state.signal == 0) return;
  __atomic_store_n(&hold_state.released_generation, static_cast<int>(hold_state.generation),
                   __ATOMIC_RELEASE);
  futex(&hold_state.released_generation, FUTEX_WAKE_PRIVATE, INT_MAX);
  const long long deadline = now_ns() + kAnswerWaitNs;
  while (__atomic_load_n(&hold_state.inside_handler, __ATOMIC_ACQUIRE) != 0 &&
         now_ns() < deadline) {
    sched_yield();
  }
  // A thread that has left the handler still blocks the signal until the kernel restores its
  // mask on the return: wait for that too, so that the next commit (of this copy or another)
  // never takes a thread on its way out for one that blocks the signal.
  const std::size_t count = __atomic_load_n(&hold_state.parked_count, __ATOMIC_ACQUIRE);
  for (std::size_t i = 0; i < count; ++i) {
    if (hold_state.parked[i].tid == 0 || !answered(i)) continue;
    while (signal_mask(hold_state.parked[i].tid, hold_state.signal) == Mask::kBlocks &&
           now_ns() < deadline) {
      sched_yield();
    }
  }
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(hold_state.signal, &ignore, nullptr);
  sigaction(hold_state.signal, &hold_state.previous_action, nullptr);
  hold_state.signal = 0;
  hold::stopped().count = 0;
  __atomic_store_n(&hold_state.parked_count, 0, __ATOMIC_RELEASE);
}

}  // namespace hookkit::os
