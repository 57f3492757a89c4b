// Host routines, globals and offsets that only the power labels use.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace power_host {

// Routines (sorted by address).
inline constexpr std::uintptr_t kQueryCharacterFlag = 0x4A3310;
inline constexpr std::uintptr_t kFindCharacterById = 0x4CF7E0;
inline constexpr std::uintptr_t kRemoveCharacter = 0x502B00;
inline constexpr std::uintptr_t kServerMessageHandler = 0x510D80;
inline constexpr std::uintptr_t kReadMessageInt32 = 0x54FA80;

// Cells and globals (sorted by address).
inline constexpr std::uintptr_t kProjectToScreenCell = 0x600658;  // holds ProjectToScreen's address
inline constexpr std::uintptr_t kProjectionViewGlobal = 0x6007DC;   // holds the view's address
inline constexpr std::uintptr_t kCharacterLookupGlobal = 0x664C9C;  // holds the lookup's address

// QueryCharacterFlag's answer that raises the label.
inline constexpr std::uint8_t kFlagRaisesLabel = 1;
// Bit of CharacterRecord's flags byte whose absence raises the label.
inline constexpr std::uint8_t kFlagsNoRaiseBit = 0x02;

using ServerMessageHandlerFn = void(HOST_CDECL*)(void* message, std::uint32_t a, std::uint32_t b);
using ReadMessageInt32Fn = std::uint32_t(HOST_THISCALL*)(void* message);
using RemoveCharacterFn = std::uint32_t(HOST_CDECL*)(std::int32_t id, std::uint32_t value);
using FindCharacterByIdFn = void*(HOST_THISCALL*)(void* lookup, std::int32_t id);
using QueryCharacterFlagFn = std::uint8_t(HOST_THISCALL*)(void* character);
using ProjectToScreenFn = void(HOST_THISCALL*)(void* view, float x, float y, float z,
                                               std::int32_t* screen_x, std::int32_t* screen_y);

inline constexpr host::Routine<ReadMessageInt32Fn> ReadMessageInt32{kReadMessageInt32};
inline constexpr host::Routine<FindCharacterByIdFn> FindCharacterById{kFindCharacterById};
inline constexpr host::Routine<QueryCharacterFlagFn> QueryCharacterFlag{kQueryCharacterFlag};

inline void* CharacterLookup() {
  return host::ReadGlobal<void*>(kCharacterLookupGlobal);
}
inline void* ProjectionView() {
  return host::ReadGlobal<void*>(kProjectionViewGlobal);
}
// ProjectToScreen's address as the host keeps it; the mod copies it once when it is loaded.
inline ProjectToScreenFn ProjectToScreenFromCell() {
  return host::ReadGlobal<ProjectToScreenFn>(kProjectToScreenCell);
}

}  // namespace power_host
