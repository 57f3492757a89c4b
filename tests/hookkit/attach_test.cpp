// Attach and detach on generated routines with real compiler prologues, in read-execute pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "block.h"
#include "code_page.h"
#include "detours.h"
#include "one_hook.h"

namespace {

using hookkit_test::Change;
using hookkit_test::CodePage;
using hookkit_test::Routine;

// The call and jmp rel32 rows depend on this value: their displacement 0x3B counts from the end of
// the 5-byte instruction, and 5 + 0x3B = 0x40.
constexpr std::size_t kHelperOffset = 0x40;

// One generated routine and what a hook should do to it. A hook takes whole instructions until its
// 5-byte jump fits, so stolen can exceed 5: push ebp (1), mov ebp,esp (2) and sub esp,imm8 (3)
// make 6. The results in calls are those of the routine without a hook.
struct Prologue {
  const char* name;
  std::vector<std::uint8_t> code;          // the routine, at offset 0
  std::vector<std::uint8_t> helper;        // code placed at kHelperOffset, if any
  std::size_t stolen;                      // bytes the hook takes
  std::vector<std::pair<int, int>> calls;  // argument, result of the routine
};

// Each routine computes 3x + 7 from its fastcall argument in ECX, some with a second path.
const std::vector<Prologue>& prologues() {
  // StackedHooksDetachInEitherOrder picks rows 1 and 10 by index, so new rows belong at the end.
  // The rows with a ret among the stolen bytes return 3x, 0 or x + 7. In the row that jumps over
  // inc ecx, the branch target is itself stolen, so the copy must jump within the trampoline: 0
  // skips the inc and gives 7, while 2 becomes 3 and gives 3 * 3 + 7 = 16.
  static const std::vector<Prologue> table = {
      {"push ebp; mov ebp,esp; sub esp,imm8",
       {0x55, 0x89, 0xE5, 0x83, 0xEC, 0x08, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC9, 0xC3},
       {},
       6,
       {{1, 10}, {5, 22}}},
      {"mov edi,edi; push ebp; mov ebp,esp",
       {0x8B, 0xFF, 0x55, 0x89, 0xE5, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0x5D, 0xC3},
       {},
       5,
       {{2, 13}}},
      {"sub esp,imm32",
       {0x81, 0xEC, 0x10, 0x00, 0x00, 0x00, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07,  //
        0x81, 0xC4, 0x10, 0x00, 0x00, 0x00, 0xC3},
       {},
       6,
       {{4, 19}}},
      {"push imm8; push imm32",
       {0x6A, 0x05, 0x68, 0x44, 0x33, 0x22, 0x11, 0x83, 0xC4, 0x08, 0x8D, 0x04, 0x49,  //
        0x83, 0xC0, 0x07, 0xC3},
       {},
       7,
       {{3, 16}}},
      {"jmp rel8 over padding",
       {0xEB, 0x03, 0xCC, 0xCC, 0xCC, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC3},
       {},
       5,
       {{6, 25}}},
      {"jecxz into the stolen bytes (over inc ecx)",
       {0xE3, 0x01, 0x41, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC3},
       {},
       6,
       {{0, 7}, {2, 16}}},
      {"jcc rel8 (jle) with both paths",
       {0x85, 0xC9, 0x7E, 0x07, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC3,  //
        0xB8, 0xFF, 0xFF, 0xFF, 0xFF, 0xC3},
       {},
       7,
       {{1, 10}, {-2, -1}, {0, -1}}},
      {"jecxz with both paths",
       {0xE3, 0x07, 0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC3, 0xB8, 0xFF, 0xFF, 0xFF, 0xFF, 0xC3},
       {},
       5,
       {{0, -1}, {2, 13}}},
      {"call rel32 to a helper",
       {0xE8, 0x3B, 0x00, 0x00, 0x00, 0x83, 0xC0, 0x07, 0xC3},
       {0x8D, 0x04, 0x49, 0xC3},
       5,
       {{8, 31}}},
      {"jmp rel32 thunk",
       {0xE9, 0x3B, 0x00, 0x00, 0x00, 0xCC},
       {0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0xC3},
       5,
       {{9, 34}}},
      // A ret or jmp before byte 5: the trampoline ends there, filler up to byte 5 is overwritten.
      {"ret then lea esi,[esi+0] filler",
       {0x8D, 0x04, 0x49, 0xC3, 0x8D, 0x74, 0x26, 0x00, 0x55},
       {},
       8,
       {{2, 6}, {-3, -9}}},
      {"ret then nopl [eax+eax] filler",
       {0x31, 0xC0, 0xC3, 0x0F, 0x1F, 0x44, 0x00, 0x00, 0x55},
       {},
       8,
       {{4, 0}}},
      {"ret then int3 filler", {0x8D, 0x41, 0x07, 0xC3, 0xCC, 0xCC}, {}, 5, {{1, 8}}},
      {"ret imm16 covering byte 5", {0x8D, 0x41, 0x07, 0xC2, 0x00, 0x00, 0x55}, {}, 6, {{5, 12}}},
      {"call, then ret in the trampoline",
       {0xE8, 0x3B, 0x00, 0x00, 0x00, 0xC3},
       {0x8D, 0x41, 0x07, 0xC3},
       5,
       {{3, 10}}},
  };
  return table;
}

// The hook's slot. It must hold the routine's address before the attach; after it, it leads to the
// trampoline, and the detach puts the routine's address back.
Routine original = nullptr;
int detour_calls = 0;

// fastcall passes x in ECX, where the generated routines expect it. The call goes through original
// because calling the hooked routine itself would enter this detour again without end.
int __attribute__((fastcall)) AddThousand(int x) {
  ++detour_calls;
  return original(x) + 1000;
}

void** slot() {
  return reinterpret_cast<void**>(&original);
}

LONG attach_one() {
  return hookkit_test::change_hook(Change::kAttach, slot(), reinterpret_cast<void*>(&AddThousand),
                                   hookkit_test::current_thread());
}

// Names the same slot and detour as attach_one; the pair tells which hook to remove.
LONG detach_one() {
  return hookkit_test::change_hook(Change::kDetach, slot(), reinterpret_cast<void*>(&AddThousand),
                                   hookkit_test::current_thread());
}

// Each row gets its own page and goes through the same steps: run it plain, attach, check the
// patched bytes and both ways of calling, detach, and check that all is as before.
TEST(Attach, ProloguesAreRedirectedAndRestored) {
  for (const Prologue& prologue : prologues()) {
    SCOPED_TRACE(prologue.name);
    CodePage page;
    auto* target = page.put(0, prologue.code);
    if (!prologue.helper.empty()) page.put(kHelperOffset, prologue.helper);
    const auto routine = reinterpret_cast<Routine>(target);
    const auto before = hookkit_test::bytes_at(target, prologue.code.size());
    // Running the routine before the hook shows that the machine code in the table is right, so a
    // later mismatch comes from the hook.
    for (auto [argument, result] : prologue.calls) ASSERT_EQ(routine(argument), result);

    original = routine;
    ASSERT_EQ(attach_one(), NO_ERROR);
    EXPECT_EQ(target[0], 0xE9);
    // The jump covers the first 5 bytes, and int3 fills what is left of the last stolen
    // instruction. With stolen at 6 only byte 5 is checked; at 5 the loop does not run.
    for (std::size_t i = hookkit::kPatchLength; i < prologue.stolen; ++i) {
      EXPECT_EQ(target[i], 0xCC) << "padding byte " << i;
    }
    // Code after the stolen bytes must stay as it was, because the trampoline jumps back into it.
    EXPECT_EQ(
        hookkit_test::bytes_at(target + prologue.stolen, prologue.code.size() - prologue.stolen),
        std::vector<std::uint8_t>(before.begin() + static_cast<long>(prologue.stolen),
                                  before.end()));
    // Fatal, because with the slot still at the hooked routine AddThousand would call itself
    // without end.
    ASSERT_NE(original, routine);
    EXPECT_NE(hookkit::block_from_trampoline(reinterpret_cast<std::uintptr_t>(original)), nullptr);
    // The patch needs the page writable for a time; its protection must be back afterwards, here
    // and after the detach.
    EXPECT_TRUE(hookkit_test::is_read_execute(target));
    for (auto [argument, result] : prologue.calls) {
      detour_calls = 0;
      // The slot bypasses the detour, the routine's own address runs it once. For the first row, 5
      // gives 22 through the slot and 1022 through the routine.
      EXPECT_EQ(original(argument), result) << "through the slot";
      EXPECT_EQ(detour_calls, 0);
      EXPECT_EQ(routine(argument), result + 1000) << "through the routine";
      EXPECT_EQ(detour_calls, 1);
    }

    ASSERT_EQ(detach_one(), NO_ERROR);
    EXPECT_EQ(hookkit_test::bytes_at(target, prologue.code.size()), before);
    EXPECT_EQ(original, routine);
    EXPECT_TRUE(hookkit_test::is_read_execute(target));
    detour_calls = 0;
    for (auto [argument, result] : prologue.calls) EXPECT_EQ(routine(argument), result);
    EXPECT_EQ(detour_calls, 0);
  }
}

// Two hooks of one module on one routine: the later runs first; either can be removed first.
TEST(Attach, StackedHooksDetachInEitherOrder) {
  // Static because the member functions of a local struct cannot use the automatic variables of
  // the function around it.
  static Routine lower = nullptr;
  static Routine upper = nullptr;
  static std::string trail;
  struct Detours {
    static int __attribute__((fastcall)) Lower(int x) {
      trail += 'L';
      return lower(x) + 1;
    }
    static int __attribute__((fastcall)) Upper(int x) {
      trail += 'U';
      return upper(x) + 10;
    }
  };
  // A plain prologue, and one whose ret is followed by filler the first hook overwrites.
  const Prologue* routines[] = {&prologues()[1], &prologues()[10]};
  for (const auto& [prologue, lower_first] :
       {std::pair{routines[0], true}, std::pair{routines[0], false}, std::pair{routines[1], true},
        std::pair{routines[1], false}}) {
    SCOPED_TRACE(prologue->name);
    SCOPED_TRACE(lower_first ? "lower detached first" : "upper detached first");
    CodePage page;
    auto* target = page.put(0, prologue->code);
    const auto routine = reinterpret_cast<Routine>(target);
    const auto before = hookkit_test::bytes_at(target, prologue->code.size());
    // Both slots start at the routine, although by the second attach it already begins with the
    // first hook's jump.
    lower = upper = routine;
    auto change = [](Routine* slot, Routine detour, bool attach) {
      EXPECT_EQ(hookkit_test::change_hook(
                    attach ? Change::kAttach : Change::kDetach, reinterpret_cast<void**>(slot),
                    reinterpret_cast<void*>(detour), hookkit_test::current_thread()),
                NO_ERROR);
    };
    change(&lower, &Detours::Lower, true);
    change(&upper, &Detours::Upper, true);
    trail.clear();
    const int plain = prologue->calls[0].second;
    const int argument = prologue->calls[0].first;
    // Upper was attached last and runs first, then Lower, then the body. With row 1 and argument 2
    // that is 13 + 1 + 10 = 24. The different amounts show which detours ran, and the trail shows
    // their order.
    EXPECT_EQ(routine(argument), plain + 11);
    EXPECT_EQ(trail, "UL");

    // Removing Lower first takes the hook out from beneath Upper, whose slot must then lead on to
    // the body: 13 + 10 = 23. Removing Upper first leaves 13 + 1 = 14.
    change(lower_first ? &lower : &upper, lower_first ? &Detours::Lower : &Detours::Upper, false);
    trail.clear();
    EXPECT_EQ(routine(argument), plain + (lower_first ? 10 : 1));
    EXPECT_EQ(trail, lower_first ? "U" : "L");

    change(lower_first ? &upper : &lower, lower_first ? &Detours::Upper : &Detours::Lower, false);
    trail.clear();
    EXPECT_EQ(routine(argument), plain);
    EXPECT_EQ(trail, "");
    // Whichever hook goes last, the original bytes must return, including the filler after the ret
    // in row 10, and not a jump saved from the other hook.
    EXPECT_EQ(hookkit_test::bytes_at(target, prologue->code.size()), before);
    EXPECT_EQ(lower, routine);
    EXPECT_EQ(upper, routine);
  }
}

}  // namespace
