// A test-only mod on the three host routines whose result is 8 bits. Each replacement calls
// the host routine through its HookSlot and answers 1 exactly when the host's result is 1, as
// mod_clock's lookup does with its byte. Built twice: with BYTE_READER_RESULT std::uint8_t it
// reads AL, as the host routines define their result; with std::uint32_t it reads the whole of
// EAX, the fault that the simulator's byte results must make visible.
#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"
#include "modframe/frame.h"

namespace {

using Result = BYTE_READER_RESULT;

constexpr std::uintptr_t kQueryCharacterFlag = 0x4A3310;
constexpr std::uintptr_t kLabelLookup = 0x4CBE70;
constexpr std::uintptr_t kIsHostile = 0x4DB820;

using QueryCharacterFlagFn = Result(HOST_THISCALL*)(void* character);
using LabelLookupFn = Result(HOST_THISCALL*)(void* self);
using IsHostileFn = Result(HOST_THISCALL*)(void* self, std::uint32_t value, void* first,
                                           void* second);

QueryCharacterFlagFn g_queryCharacterFlag =
    host::RoutineAt<QueryCharacterFlagFn>(kQueryCharacterFlag);
LabelLookupFn g_labelLookup = host::RoutineAt<LabelLookupFn>(kLabelLookup);
IsHostileFn g_isHostile = host::RoutineAt<IsHostileFn>(kIsHostile);

Result OneWhenOne(Result host_result) {
  return host_result == 1 ? 1 : 0;
}

Result HOST_THISCALL QueryCharacterFlagHook(void* character) {
  return OneWhenOne(g_queryCharacterFlag(character));
}

Result HOST_THISCALL LabelLookupHook(void* self) {
  return OneWhenOne(g_labelLookup(self));
}

Result HOST_THISCALL IsHostileHook(void* self, std::uint32_t value, void* first, void* second) {
  return OneWhenOne(g_isHostile(self, value, first, second));
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_queryCharacterFlag, &QueryCharacterFlagHook),
    modframe::MakeHook(&g_labelLookup, &LabelLookupHook),
    modframe::MakeHook(&g_isHostile, &IsHostileHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    modframe::DefineMod("vornik.test.byte_reader", "1.0", "Tarnel", nullptr,
                        modframe::SettingsPathRule::kMustFit, kHooks);
