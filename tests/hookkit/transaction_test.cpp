// Transaction rules: one failed attach writes nothing and leaves every slot as it was; the
// error sticks, commit names the failed slot, and a later good transaction still works.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "code_page.h"
#include "detours.h"
#include "transaction.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

using hookkit_test::CodePage;
using hookkit_test::Routine;

// mov edi,edi; push ebp; mov ebp,esp; lea eax,[ecx+ecx*2]; add eax,7; pop ebp; ret
const std::vector<std::uint8_t> kGoodRoutine = {0x8B, 0xFF, 0x55, 0x89, 0xE5, 0x8D, 0x04,
                                                0x49, 0x83, 0xC0, 0x07, 0x5D, 0xC3};

// One row for OneFailedAttachWritesNothing: the code the middle attach must refuse, the LONG it
// returns, and the engine's finer cause and address. The LONG alone cannot tell the rows apart,
// since every row with code expects ERROR_INVALID_BLOCK.
struct BadCase {
  const char* name;
  std::vector<std::uint8_t> code;  // empty: the slot itself is null or holds null
  LONG error;
  hookkit::ErrorCode cause;
  // Not used when `code` is empty: the expected address is then that of the slot, not of a byte of
  // code.
  std::size_t fault_offset;  // where in `code` the engine says it failed
};

// The rows turn on the first 5 bytes, which the hook's jump would overwrite. In the ret imm16 row,
// nop takes byte 0 and C2 04 00 bytes 1 to 3, so the next function starts at offset 4, still
// inside the 5; that is its fault_offset. The kUnrelocatable rows name the branch itself: 74 01 at
// offset 0 ends at 2 and jumps to 3, the middle of the B8 instruction at 2, so the fault is 0.
const std::vector<BadCase>& bad_cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<BadCase> table = {
      {"code after a ret inside the first 5 bytes (the next function)",
       {0x31, 0xC0, 0xC3, 0x55, 0x89, 0xE5},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       3},
      {"mov edi,edi after ret imm16 (a hot-patchable function next)",
       {0x90, 0xC2, 0x04, 0x00, 0x8B, 0xFF},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       4},
      {"code after padding after a ret",
       {0xC3, 0x90, 0x55, 0x89, 0xE5},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       2},
      {"code after a short jmp",
       {0xEB, 0x10, 0x55, 0x89, 0xE5},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       2},
      {"code after jmp eax",
       {0xFF, 0xE0, 0x31, 0xC0, 0xC3},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       2},
      {"branch past a ret to the code after it (msvcrt _chkesp)",
       {0x75, 0x01, 0xC3, 0x55, 0x89, 0xE5},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kCodeFollowsRetOrJmp,
       3},
      {"branch past a ret into the padding the jump overwrites",
       {0x75, 0x01, 0xC3, 0x90, 0x90, 0x90, 0x55},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kUnrelocatable,
       0},
      {"undecodable byte inside the first 5 bytes",
       {0x90, 0x0F, 0x04, 0x90, 0x90, 0xC3},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kUnknownInstruction,
       1},
      {"16-bit jump",
       {0x66, 0xE9, 0x00, 0x00, 0x90, 0x90, 0xC3},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kUnrelocatable,
       0},
      {"jump into the middle of a stolen instruction",
       {0x74, 0x01, 0xB8, 1, 2, 3, 4, 0xC3},
       ERROR_INVALID_BLOCK,
       hookkit::ErrorCode::kUnrelocatable,
       0},
      {"slot holding null", {}, ERROR_INVALID_HANDLE, hookkit::ErrorCode::kNullArgument, 0},
  };
  return table;
}

// Each slot holds a routine's entry before an attach and the way to call the unhooked routine
// after it. They are globals because a detour has the routine's own signature and no other way to
// reach its slot.
Routine first_slot = nullptr;
Routine bad_slot = nullptr;
Routine last_slot = nullptr;
int __attribute__((fastcall)) FirstDetour(int x) {
  return first_slot(x) + 100;
}
// Adds nothing because no test expects it to run: each attach that names it must be refused.
int __attribute__((fastcall)) BadDetour(int x) {
  return bad_slot(x);
}
// Adds a different amount from FirstDetour, so a result shows which detour ran: argument 1 gives 3
// * 1 + 7 = 10 unhooked, 110 through FirstDetour and 210 through this one.
int __attribute__((fastcall)) LastDetour(int x) {
  return last_slot(x) + 200;
}

// Passes the slot's address, not its value, because an attach changes the slot and a failed commit
// reports this same address.
template <typename T>
void** as_slot(T* slot) {
  return reinterpret_cast<void**>(slot);
}
template <typename T>
void* as_detour(T detour) {
  return reinterpret_cast<void*>(detour);
}

// The bad attach stands between two good ones, so each row checks both a change already pending
// when the error occurs and one requested after it.
TEST(Transaction, OneFailedAttachWritesNothing) {
  for (const BadCase& bad : bad_cases()) {
    SCOPED_TRACE(bad.name);
    CodePage page;
    // The offsets keep the three routines apart in one page, so that a write to one cannot touch
    // the bytes of another.
    auto* first = page.put(0, kGoodRoutine);
    auto* last = page.put(0x100, kGoodRoutine);
    std::uint8_t* broken = bad.code.empty() ? nullptr : page.put(0x200, bad.code);
    const auto first_before = hookkit_test::bytes_at(first, kGoodRoutine.size());
    const auto last_before = hookkit_test::bytes_at(last, kGoodRoutine.size());
    first_slot = reinterpret_cast<Routine>(first);
    bad_slot = reinterpret_cast<Routine>(broken);
    last_slot = reinterpret_cast<Routine>(last);

    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourUpdateThread(hookkit_test::current_thread()), NO_ERROR);
    EXPECT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
    EXPECT_EQ(DetourAttach(as_slot(&bad_slot), as_detour(&BadDetour)), bad.error);
    // Read straight after the refused attach, before another call of the transaction can change
    // it.
    const hookkit::Error cause = hookkit::transaction().last_error();
    EXPECT_EQ(cause.code, bad.cause) << hookkit::to_string(cause.code);
    // A slot holding null has no code to point into, so the engine is expected to name the slot
    // itself.
    const auto fault = broken == nullptr
                           ? reinterpret_cast<std::uintptr_t>(as_slot(&bad_slot))
                           : reinterpret_cast<std::uintptr_t>(broken + bad.fault_offset);
    EXPECT_EQ(cause.address, fault);
    // The error sticks: later calls of the transaction report it too.
    EXPECT_EQ(DetourAttach(as_slot(&last_slot), as_detour(&LastDetour)), bad.error);
    // Must name the slot that failed first, not last_slot, whose attach was refused only because
    // of the earlier error.
    PVOID* failed = nullptr;
    EXPECT_EQ(DetourTransactionCommitEx(&failed), bad.error);
    EXPECT_EQ(failed, as_slot(&bad_slot));

    EXPECT_EQ(hookkit_test::bytes_at(first, kGoodRoutine.size()), first_before);
    EXPECT_EQ(hookkit_test::bytes_at(last, kGoodRoutine.size()), last_before);
    if (broken != nullptr) {
      EXPECT_EQ(hookkit_test::bytes_at(broken, bad.code.size()), bad.code);
    }
    EXPECT_EQ(first_slot, reinterpret_cast<Routine>(first));
    EXPECT_EQ(bad_slot, reinterpret_cast<Routine>(broken));
    EXPECT_EQ(last_slot, reinterpret_cast<Routine>(last));
    EXPECT_TRUE(hookkit_test::is_read_execute(first));

    // The failed transaction is closed; a good one works.
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    // The slots are used just as the failed transaction left them; a change still pending or a
    // slot not put back would show here.
    EXPECT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
    EXPECT_EQ(DetourAttach(as_slot(&last_slot), as_detour(&LastDetour)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    // Called through the entry address, where the jump is written. A call through the slot would
    // go past the detour and give 10.
    EXPECT_EQ(reinterpret_cast<Routine>(first)(1), 110);
    EXPECT_EQ(reinterpret_cast<Routine>(last)(1), 210);

    // Both hooks come off before `page` leaves scope at the end of this pass, and the next row
    // again starts with nothing hooked.
    ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
    EXPECT_EQ(DetourDetach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
    EXPECT_EQ(DetourDetach(as_slot(&last_slot), as_detour(&LastDetour)), NO_ERROR);
    ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
    EXPECT_EQ(hookkit_test::bytes_at(first, kGoodRoutine.size()), first_before);
    EXPECT_EQ(hookkit_test::bytes_at(last, kGoodRoutine.size()), last_before);
  }
}

// Here the pointer to the slot is null, whereas the table's last row has a real slot that holds
// null. With no slot to name, only the error code is checked, and the good attach before it must
// be dropped as well.
TEST(Transaction, NullSlotPointerFailsTheTransaction) {
  CodePage page;
  auto* routine = page.put(0, kGoodRoutine);
  first_slot = reinterpret_cast<Routine>(routine);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  EXPECT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
  EXPECT_EQ(DetourAttach(nullptr, as_detour(&BadDetour)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(hookkit_test::bytes_at(routine, kGoodRoutine.size()), kGoodRoutine);
  EXPECT_EQ(first_slot, reinterpret_cast<Routine>(routine));
}

TEST(Transaction, AbortUndoesPendingAttaches) {
  CodePage page;
  auto* routine = page.put(0, kGoodRoutine);
  first_slot = reinterpret_cast<Routine>(routine);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  EXPECT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
  EXPECT_EQ(DetourTransactionAbort(), NO_ERROR);
  EXPECT_EQ(hookkit_test::bytes_at(routine, kGoodRoutine.size()), kGoodRoutine);
  EXPECT_EQ(first_slot, reinterpret_cast<Routine>(routine));
  // Abort has closed the transaction, so a commit has nothing to act on and must be refused.
  EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_OPERATION) << "no transaction is open";
}

TEST(Transaction, CallsOutsideATransactionAreRefused) {
  CodePage page;
  first_slot = reinterpret_cast<Routine>(page.put(0, kGoodRoutine));
  // The slot and routine are good, so the missing transaction is the only reason left to refuse.
  EXPECT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), ERROR_INVALID_OPERATION);
  EXPECT_EQ(DetourUpdateThread(hookkit_test::current_thread()), ERROR_INVALID_OPERATION);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  EXPECT_EQ(DetourTransactionBegin(), ERROR_INVALID_OPERATION) << "one transaction at a time";
  // Also closes the transaction that the refused second begin left open; otherwise the next test's
  // begin would fail.
  EXPECT_EQ(DetourTransactionCommit(), NO_ERROR) << "an empty transaction commits";
}

// A transaction belongs to the thread that began it: another thread's calls, naming the
// owner's routine or one of its own, are refused and leave the owner's transaction as it was.
TEST(Transaction, AnotherThreadsCallsLeaveTheOwnersTransactionAlone) {
  CodePage page;
  auto* mine = page.put(0, kGoodRoutine);
  auto* theirs = page.put(0x100, kGoodRoutine);
  first_slot = reinterpret_cast<Routine>(mine);
  last_slot = reinterpret_cast<Routine>(theirs);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  ASSERT_EQ(DetourAttach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
  const hookkit::ErrorCode last_before = hookkit::transaction().last_error().code;
  std::vector<std::pair<const char*, LONG>> refused;
  std::thread other([&] {
    refused = {
        {"begin", DetourTransactionBegin()},
        {"update", DetourUpdateThread(hookkit_test::current_thread())},
        {"attach of the owner's routine",
         DetourAttach(as_slot(&first_slot), as_detour(&BadDetour))},
        {"attach of another routine", DetourAttach(as_slot(&last_slot), as_detour(&LastDetour))},
        {"detach", DetourDetach(as_slot(&first_slot), as_detour(&FirstDetour))},
        {"commit", DetourTransactionCommit()},
        {"abort", DetourTransactionAbort()},
    };
  });
  other.join();
  for (const auto& [call, result] : refused) EXPECT_EQ(result, ERROR_INVALID_OPERATION) << call;
  EXPECT_EQ(hookkit::transaction().last_error().code, last_before);
  EXPECT_EQ(first_slot, reinterpret_cast<Routine>(mine)) << "the owner's slot changed";
  EXPECT_EQ(last_slot, reinterpret_cast<Routine>(theirs));
  ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<Routine>(mine)(1), 110);
  EXPECT_EQ(hookkit_test::bytes_at(theirs, kGoodRoutine.size()), kGoodRoutine);

  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  EXPECT_EQ(DetourDetach(as_slot(&first_slot), as_detour(&FirstDetour)), NO_ERROR);
  ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
  EXPECT_EQ(hookkit_test::bytes_at(mine, kGoodRoutine.size()), kGoodRoutine);
}

// Threads racing to begin and abort: begin is one step, so never are two transactions open at
// once, and only the thread that began a transaction can abort it. The tests' copy of hookkit
// makes every begin pause between finding the transaction free and taking it, where a begin
// of two steps lets a second thread in: without the pause Wine's scheduling seldom let two
// threads meet there.
TEST(Transaction, RacingThreadsNeverOpenTwoTransactions) {
  hookkit::widen_begin_window(2000);
  constexpr int kThreads = 6;
  constexpr int kTriesEach = 20000 / kThreads;
  std::atomic<int> open{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> began{0};
  std::atomic<int> failed_aborts{0};
  std::atomic<int> foreign_aborts{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kTriesEach; ++i) {
        if (DetourTransactionBegin() != NO_ERROR) {
          // Not this thread's transaction: its abort must be refused.
          if (DetourTransactionAbort() != ERROR_INVALID_OPERATION) foreign_aborts.fetch_add(1);
          continue;
        }
        began.fetch_add(1);
        if (open.fetch_add(1) != 0) overlaps.fetch_add(1);
        std::this_thread::yield();
        open.fetch_sub(1);
        if (DetourTransactionAbort() != NO_ERROR) failed_aborts.fetch_add(1);
      }
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();
  std::printf("%d transactions begun by %d racing threads\n", began.load(), kThreads);
  EXPECT_EQ(overlaps.load(), 0) << "two transactions open at once";
  EXPECT_EQ(failed_aborts.load(), 0) << "an owner's abort was refused";
  EXPECT_EQ(foreign_aborts.load(), 0) << "a thread aborted another thread's transaction";
  EXPECT_GT(began.load(), 0);
  hookkit::widen_begin_window(0);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR) << "a racing thread left a transaction open";
  EXPECT_EQ(DetourTransactionAbort(), NO_ERROR);
}

// One hook more than a transaction holds: that attach fails with its own cause, and the commit
// writes none of the others.
TEST(Transaction, OneHookTooManyFailsTheTransaction) {
  constexpr int kHooks = 65;
  CodePage page;
  std::vector<Routine> slots(kHooks);
  for (int n = 0; n < kHooks; ++n) {
    slots[n] = reinterpret_cast<Routine>(page.put(0x40 * n, kGoodRoutine));
  }
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  for (int n = 0; n < kHooks - 1; ++n) {
    ASSERT_EQ(DetourAttach(as_slot(&slots[n]), as_detour(&FirstDetour)), NO_ERROR);
  }
  EXPECT_EQ(DetourAttach(as_slot(&slots[kHooks - 1]), as_detour(&FirstDetour)),
            ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(hookkit::transaction().last_error().code, hookkit::ErrorCode::kTooManyHooks);
  EXPECT_EQ(DetourTransactionCommit(), ERROR_NOT_ENOUGH_MEMORY);
  for (int n = 0; n < kHooks; ++n) {
    EXPECT_EQ(hookkit_test::bytes_at(page.at(0x40 * n), kGoodRoutine.size()), kGoodRoutine);
    EXPECT_EQ(slots[n], reinterpret_cast<Routine>(page.at(0x40 * n)));
  }
}

TEST(Transaction, DetachOfAnUnhookedSlotFails) {
  CodePage page;
  auto* routine = page.put(0, kGoodRoutine);
  first_slot = reinterpret_cast<Routine>(routine);
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  // The slot still holds the routine's own entry rather than a trampoline, so there is no hook to
  // find. The error sticks as it does for a failed attach, and the commit returns it and closes
  // the transaction.
  EXPECT_EQ(DetourDetach(as_slot(&first_slot), as_detour(&FirstDetour)), ERROR_INVALID_BLOCK);
  EXPECT_EQ(DetourTransactionCommit(), ERROR_INVALID_BLOCK);
  EXPECT_EQ(hookkit_test::bytes_at(routine, kGoodRoutine.size()), kGoodRoutine);
}

}  // namespace

namespace {

// Code in a read-only shared mapping of a file: it runs, but its pages can never be made
// writable (the file was opened for reading only).
class ReadOnlyCode {
 public:
  // Any failed step returns early with code_ still null, which the test checks through code()
  // before it uses the mapping. The rest of the page is 0xCC (int3), so running past the routine
  // traps.
  explicit ReadOnlyCode(const std::vector<std::uint8_t>& code) {
    std::vector<std::uint8_t> page(4096, 0xCC);
    std::copy(code.begin(), code.end(), page.begin());
    path_ = ::testing::TempDir() + "hookkit_read_only_code.bin";
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(page.data(), 1, page.size(), file);
    // Closing flushes the bytes, which must be in the file before it is mapped.
    std::fclose(file);
#ifdef _WIN32
    file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return;
    // The two zero sizes take the file's own length, here the 4096 bytes just written.
    mapping_ = CreateFileMappingA(file_, nullptr, PAGE_EXECUTE_READ, 0, 0, nullptr);
    if (mapping_ == nullptr) return;
    code_ = static_cast<std::uint8_t*>(
        MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_EXECUTE, 0, 0, page.size()));
#else
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    // MAP_SHARED matters: a private mapping could be made writable by copy-on-write even from a
    // read-only descriptor, and the commit would not fail.
    void* at = mmap(nullptr, page.size(), PROT_READ | PROT_EXEC, MAP_SHARED, fd_, 0);
    code_ = at == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(at);
#endif
  }
  // The view and handles go first, because Windows does not delete a file that is still open
  // without delete sharing. Each step checks its own value, so a constructor that stopped halfway
  // is cleaned up too.
  ~ReadOnlyCode() {
#ifdef _WIN32
    if (code_ != nullptr) UnmapViewOfFile(code_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
#else
    if (code_ != nullptr) munmap(code_, 4096);
    if (fd_ >= 0) close(fd_);
#endif
    std::remove(path_.c_str());
  }
  std::uint8_t* code() const {
    return code_;
  }

 private:
  std::string path_;
  std::uint8_t* code_ = nullptr;
#ifdef _WIN32
  // The two empty values differ because CreateFileA reports failure as INVALID_HANDLE_VALUE and
  // CreateFileMappingA as null.
  HANDLE file_ = INVALID_HANDLE_VALUE;
  HANDLE mapping_ = nullptr;
#else
  int fd_ = -1;
#endif
};

Routine writable_original = nullptr;
Routine read_only_original = nullptr;
int __attribute__((fastcall)) WritableDetour(int x) {
  return writable_original(x) + 1000;
}
int __attribute__((fastcall)) ReadOnlyDetour(int x) {
  return read_only_original(x) + 2000;
}

// The second routine of a transaction cannot be made writable after the first one was
// written: the commit puts the first routine's bytes and slot back and returns the error.
TEST(Transaction, AFailureHalfwayThroughTheWritesIsUndone) {
  CodePage page;
  auto* first = page.put(0, kGoodRoutine);
  ReadOnlyCode second(kGoodRoutine);
  ASSERT_NE(second.code(), nullptr);
  writable_original = reinterpret_cast<Routine>(first);
  read_only_original = reinterpret_cast<Routine>(second.code());
  ASSERT_EQ(DetourTransactionBegin(), NO_ERROR);
  // Attached first, so that its bytes are already written when the commit reaches the read-only
  // routine and there is something to undo.
  ASSERT_EQ(DetourAttach(reinterpret_cast<void**>(&writable_original),
                         reinterpret_cast<void*>(&WritableDetour)),
            NO_ERROR);
  // Succeeds although the page is read-only: an attach only prepares the change, and the pages are
  // made writable in the commit.
  ASSERT_EQ(DetourAttach(reinterpret_cast<void**>(&read_only_original),
                         reinterpret_cast<void*>(&ReadOnlyDetour)),
            NO_ERROR);
  void** failed = nullptr;
  EXPECT_EQ(DetourTransactionCommitEx(&failed), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(failed, reinterpret_cast<void**>(&read_only_original));
  EXPECT_EQ(hookkit_test::bytes_at(first, kGoodRoutine.size()), kGoodRoutine);
  EXPECT_EQ(writable_original, reinterpret_cast<Routine>(first));
  EXPECT_EQ(read_only_original, reinterpret_cast<Routine>(second.code()));
  EXPECT_TRUE(hookkit_test::is_read_execute(first));
  // 3 * 1 + 7 = 10; a jump left in place would give 1010 through WritableDetour.
  EXPECT_EQ(reinterpret_cast<Routine>(first)(1), 10);
  EXPECT_EQ(hookkit_test::bytes_at(second.code(), kGoodRoutine.size()), kGoodRoutine);
}

}  // namespace
