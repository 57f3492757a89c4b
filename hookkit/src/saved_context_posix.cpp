// Linux: the signal frames the kernel pushes for a handler. A frame holds the interrupted
// registers in the kernel's sigcontext layout, and the handler's return makes the kernel
// resume from them. Recognized with certainty by two things together: the sigcontext's
// segment selectors are the thread's own and its two copies of the stack pointer agree, and
// the frame's header is the kernel's: for a handler with SA_SIGINFO, the pointers to the
// frame's own siginfo and ucontext at their fixed places and the signal number twice; for a
// plain handler, the signal number right before the sigcontext.
#include <signal.h>
#include <sys/ucontext.h>

#include "thread_state.h"

namespace hookkit::os {
namespace {

// Word indexes of the i386 sigcontext (the layout of ucontext's gregs).
constexpr std::size_t kSigcontextWords = 22;
constexpr std::size_t kUcontextWordsBeforeSigcontext = 5;  // uc_flags, uc_link, uc_stack
// The rt frame: return address, signal, &info, &uc, info (128 bytes), uc.
constexpr std::size_t kRtHeaderWords = 4;
constexpr std::size_t kSiginfoWords = 32;
constexpr std::uintptr_t kEflagsAlwaysSet = 2;
constexpr std::uintptr_t kMaxSignal = 64;

std::uint16_t low16(std::uintptr_t word) {
  return static_cast<std::uint16_t>(word & 0xFFFF);
}

bool is_signal(std::uintptr_t word) {
  return word >= 1 && word <= kMaxSignal;
}

// The sigcontext at words[at]: the thread's own selectors, the flags' fixed bit, and the
// stack pointer written twice alike.
bool is_sigcontext(const std::uintptr_t* sc, const Selectors& own) {
  return low16(sc[REG_CS]) == own.cs && low16(sc[REG_SS]) == own.ss &&
         low16(sc[REG_DS]) == own.ds && low16(sc[REG_ES]) == own.es &&
         (sc[REG_EFL] & kEflagsAlwaysSet) != 0 && sc[REG_ESP] == sc[REG_UESP];
}

bool has_rt_header(const std::uintptr_t* words, std::size_t at, std::uintptr_t base) {
  constexpr std::size_t kBack = kUcontextWordsBeforeSigcontext + kSiginfoWords + kRtHeaderWords;
  // The return address may already be taken (the thread is on its way out of the handler):
  // the header is read from the signal number on.
  if (at < kBack - 1) return false;
  const std::size_t frame = at - kBack;  // may be one before words[0]
  const std::uintptr_t info = base + (frame + kRtHeaderWords) * sizeof(std::uintptr_t);
  const std::uintptr_t context =
      base + (at - kUcontextWordsBeforeSigcontext) * sizeof(std::uintptr_t);
  const std::uintptr_t signal = words[frame + 1];
  return is_signal(signal) && words[frame + 2] == info && words[frame + 3] == context &&
         words[frame + kRtHeaderWords] == signal;
}

bool saved_context_at(const std::uintptr_t* words, std::size_t count, std::size_t at,
                      std::uintptr_t base, const Selectors& own, SavedContext* found) {
  if (at == 0 || count - at < kSigcontextWords) return false;
  const std::uintptr_t* sc = &words[at];
  if (!is_sigcontext(sc, own)) return false;
  if (!has_rt_header(words, at, base) && !is_signal(words[at - 1])) return false;
  found->position.ip = sc[REG_EIP];
  const int order[] = {REG_EAX, REG_ECX, REG_EDX, REG_EBX, REG_ESI, REG_EDI, REG_EBP};
  for (std::size_t i = 0; i < sizeof order / sizeof order[0]; ++i) {
    found->position.registers[i] = sc[order[i]];
  }
  found->esp = sc[REG_ESP];
  found->ip_word = at + REG_EIP;
  return true;
}

}  // namespace

std::size_t find_saved_contexts(const std::uintptr_t* words, std::size_t count, std::uintptr_t base,
                                const Selectors& own, SavedContext* found, std::size_t capacity) {
  std::size_t contexts = 0;
  for (std::size_t at = 0; at < count && contexts < capacity; ++at) {
    if (saved_context_at(words, count, at, base, own, &found[contexts])) ++contexts;
  }
  return contexts;
}

}  // namespace hookkit::os
