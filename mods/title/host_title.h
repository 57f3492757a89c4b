// Host routines and values that only the item titles use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modframe/callconv.h"

namespace title_host {

inline constexpr std::uintptr_t kGetTitleText = 0x4A1DC0;

// Fills `text` (at least kTitleTextSize bytes) and `colour` with the title of an item id.
using GetTitleTextFn = std::int32_t(HOST_CDECL*)(std::uint32_t item_id, char* text,
                                                 std::uint32_t* colour);
inline constexpr std::size_t kTitleTextSize = 16;

// ItemRecord type of title items.
inline constexpr std::uint16_t kTitleItemType = 25;

// The name-colour text that means "no colour of its own".
inline constexpr char kNoNameColour[] = "0";

}  // namespace title_host
