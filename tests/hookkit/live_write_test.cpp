// The live write, store by store: the bytes under change sit in a page that cannot be written,
// so every store of store_live faults; the fault handler lets that one store through (the page
// writable, the processor's trap flag set), and the trap after it records the bytes as a thread
// arriving at that moment would find them and protects the page again. Every state recorded
// must be the old bytes, the new bytes, or a state whose first two bytes are `jmp $` (EB FE),
// which parks an arriving thread until the rest is written. This is what the randomized
// unheld-thread cases catch by chance; here it does not depend on timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "code_page.h"
#include "code_writer.h"
#include "os.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#endif

namespace {

using hookkit_test::CodePage;

constexpr std::size_t kMaxBytes = 80;
constexpr std::size_t kMaxStates = 512;
constexpr std::uintptr_t kTrapFlag = 0x100;

// Shared with the handlers.
std::uint8_t* watched = nullptr;  // the first byte written
std::size_t watched_size = 0;
std::uintptr_t watched_page = 0;
std::size_t page_bytes = 0;
std::uint8_t states[kMaxStates][kMaxBytes];
std::size_t state_count = 0;
bool overflow = false;

bool on_watched_page(std::uintptr_t address) {
  return address - watched_page < page_bytes;
}

void record_state() {
  if (state_count == kMaxStates) {
    overflow = true;
    return;
  }
  std::memcpy(states[state_count++], watched, watched_size);
}

#ifdef _WIN32

void protect(bool writable) {
  DWORD old = 0;
  VirtualProtect(reinterpret_cast<void*>(watched_page), page_bytes,
                 writable ? PAGE_EXECUTE_READWRITE : PAGE_EXECUTE_READ, &old);
}

LONG WINAPI TraceStore(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (code == EXCEPTION_ACCESS_VIOLATION &&
      on_watched_page(exception->ExceptionRecord->ExceptionInformation[1])) {
    protect(true);
    exception->ContextRecord->EFlags |= kTrapFlag;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (code == EXCEPTION_SINGLE_STEP && watched != nullptr) {
    record_state();
    protect(false);
    exception->ContextRecord->EFlags &= ~kTrapFlag;
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

class StoreTracer {
 public:
  StoreTracer() : handler_(AddVectoredExceptionHandler(1, &TraceStore)) {}
  ~StoreTracer() { RemoveVectoredExceptionHandler(handler_); }

 private:
  void* handler_;
};

#else

void protect(bool writable) {
  mprotect(reinterpret_cast<void*>(watched_page), page_bytes,
           PROT_READ | PROT_EXEC | (writable ? PROT_WRITE : 0));
}

void TraceStore(int number, siginfo_t* info, void* context) {
  greg_t& flags = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL];
  if (number == SIGSEGV) {
    if (!on_watched_page(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
      struct sigaction unhandled = {};  // a real fault: fault again, unhandled
      unhandled.sa_handler = SIG_DFL;
      sigaction(SIGSEGV, &unhandled, nullptr);
      return;
    }
    protect(true);
    flags |= static_cast<greg_t>(kTrapFlag);
    return;
  }
  record_state();
  protect(false);
  flags &= ~static_cast<greg_t>(kTrapFlag);
}

class StoreTracer {
 public:
  StoreTracer() {
    struct sigaction action = {};
    action.sa_sigaction = &TraceStore;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previous_segv_);
    sigaction(SIGTRAP, &action, &previous_trap_);
  }
  ~StoreTracer() {
    sigaction(SIGSEGV, &previous_segv_, nullptr);
    sigaction(SIGTRAP, &previous_trap_, nullptr);
  }

 private:
  struct sigaction previous_segv_;
  struct sigaction previous_trap_;
};

#endif

struct LiveCase {
  const char* name;
  std::size_t offset;  // in the page
  std::size_t size;
};

// Old and new bytes differ in every place, so that a store of any part of them shows.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + 3 * i);
  return bytes;
}

bool parks(const std::uint8_t* state) {
  return state[0] == 0xEB && state[1] == 0xFE;
}

TEST(LiveWrite, AnArrivingThreadMeetsOldNewOrAParkingJumpAfterEveryStore) {
  // Where the first two bytes straddle a cache line no single store covers them: there only
  // held threads are safe, and store_live promises nothing else.
  const LiveCase cases[] = {
      {"a jump inside one aligned 8-byte word", 0x101, 5},
      {"a jump across two 8-byte words", 0x145, 5},
      {"a jump across a cache line, its first two bytes in the first", 0x17E, 5},
      {"the longest steal across two words", 0x203, 19},
      {"a trampoline", 0x288, 72},
  };
  CodePage page;
  page_bytes = hookkit::os::page_size();
  for (const LiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> old_bytes = pattern(c.size, 0x11);
    std::vector<std::uint8_t> new_bytes = pattern(c.size, 0x80);
    new_bytes[0] = 0xE9;
    std::uint8_t* at = page.put(c.offset, old_bytes);
    watched_page = reinterpret_cast<std::uintptr_t>(at) & ~(page_bytes - 1);
    watched_size = c.size;
    state_count = 0;
    overflow = false;
    {
      StoreTracer tracer;
      watched = at;
      hookkit::store_live(at, new_bytes.data(), new_bytes.size());
      watched = nullptr;
    }
    ASSERT_FALSE(overflow);
    EXPECT_GT(state_count, 0u) << "no store was traced";
    EXPECT_EQ(hookkit_test::bytes_at(at, c.size), new_bytes);
    for (std::size_t s = 0; s < state_count; ++s) {
      const std::uint8_t* state = states[s];
      const bool old_state = std::memcmp(state, old_bytes.data(), c.size) == 0;
      const bool new_state = std::memcmp(state, new_bytes.data(), c.size) == 0;
      EXPECT_TRUE(old_state || new_state || parks(state))
          << "after store " << s + 1 << " of " << state_count
          << " an arriving thread runs a mix of old and new bytes";
    }
  }
}

}  // namespace
