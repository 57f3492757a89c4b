// Host routines and records that only the item badges use.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace itemlv_host {

// Routines (sorted by address).
inline constexpr std::uintptr_t kDrawItemIconInBox = 0x488BD0;
inline constexpr std::uintptr_t kDrawItemIcon = 0x488F00;
inline constexpr std::uintptr_t kFindItemParamRecord = 0x48A590;

// DrawItemIcon takes the icon's top-left; DrawItemIconInBox centres it in a box.
using DrawItemIconFn = void(HOST_THISCALL*)(void* icon, std::int32_t x, std::int32_t y);
using DrawItemIconInBoxFn = void(HOST_THISCALL*)(void* icon, std::int32_t x, std::int32_t y,
                                                 std::int32_t w, std::int32_t h);
using FindItemParamRecordFn = void*(HOST_CDECL*)(std::uint32_t value, std::int32_t second);

inline constexpr host::Routine<FindItemParamRecordFn> FindItemParamRecord{kFindItemParamRecord};
// The second argument the host passes along with a parameter value.
inline constexpr std::int32_t kAnyParamSlot = -1;

// The icon is a square of this many pixels; the badge hangs from its bottom-right corner.
inline constexpr std::int32_t kIconSize = 32;

namespace icon {
inline constexpr host::Field<std::uint16_t> kItemId{60};
inline constexpr host::Field<std::uint16_t> kGate{62};    // above 1: no badge at all
inline constexpr host::Field<std::uint16_t> kMarker{66};  // kAppMarker allows the "App" badge
inline constexpr host::Field<std::uint16_t> kLevel{70};
inline constexpr host::Field<std::uint32_t> kParam{74};  // 0 = none; not aligned to 4
// The five values whose sum is the level of a kLevelSumType item.
inline constexpr host::Field<std::uint16_t> kLevelParts[] = {{84}, {88}, {92}, {96}, {100}};

inline constexpr std::uint16_t kAppMarker = 20000;
}  // namespace icon

namespace item_param {
inline constexpr host::Field<std::int32_t> kPlus{8};  // 0 = none
}  // namespace item_param

}  // namespace itemlv_host
