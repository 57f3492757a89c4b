// Host routines, globals and records that only mod_enemy uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace enemy_host {

// Routines and globals (sorted by address).
inline constexpr std::uintptr_t kInitPicture = 0x49D640;
inline constexpr std::uintptr_t kLoadPicture = 0x49FDC0;
inline constexpr std::uintptr_t kSetCharacterCircle = 0x4A2840;
inline constexpr std::uintptr_t kRenderFrame = 0x4D9210;
inline constexpr std::uintptr_t kIsHostile = 0x4DB820;
inline constexpr std::uintptr_t kEnterMap = 0x507090;
inline constexpr std::uintptr_t kPlayerCharacter = 0x67052C;  // holds a CharacterRecord or null

using EnterMapFn = int(HOST_CDECL*)(void* map_info);
using RenderFrameFn = void(HOST_THISCALL*)(void* self);
// Answers 1 when `second` is hostile to `first`, 0 when not.
using IsHostileFn = std::uint8_t(HOST_THISCALL*)(void* self, std::uint32_t value, void* first,
                                                 void* second);
using SetCharacterCircleFn = int(HOST_THISCALL*)(void* character, std::int32_t circle);
using InitPictureFn = int(HOST_THISCALL*)(void* picture, std::uint32_t a, std::uint32_t b);
using LoadPictureFn = int(HOST_THISCALL*)(void* picture, const char* path, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t c, std::uint32_t d,
                                          std::uint32_t e, std::uint64_t f);

inline constexpr host::Routine<SetCharacterCircleFn> SetCharacterCircle{kSetCharacterCircle};
inline constexpr host::Routine<InitPictureFn> InitPicture{kInitPicture};
inline constexpr host::Routine<LoadPictureFn> LoadPicture{kLoadPicture};

inline void* PlayerCharacter() {
  return host::ReadGlobal<void*>(kPlayerCharacter);
}

// SetCharacterCircle's argument.
inline constexpr std::int32_t kFriendlyCircle = 1;
inline constexpr std::int32_t kHostileCircle = 2;

namespace map_info {
inline constexpr host::Field<const char*> kName{4};
}  // namespace map_info

// Picture: five 32-bit words; DrawPicture takes the sum of the first two.
namespace picture {
inline constexpr std::size_t kSize = 20;
inline constexpr host::Field<std::uint32_t> kWord0{0};
inline constexpr host::Field<std::uint32_t> kWord1{4};
}  // namespace picture

// What LoadPicture is given for the warning picture.
inline constexpr char kWarningPicturePath[] = "texture\\mods\\vornik.mod.enemy\\warning.png";
inline constexpr std::uint32_t kWarningPictureWidth = 32;
inline constexpr std::uint32_t kWarningPictureHeight = 32;

}  // namespace enemy_host
