// The host routine that only the social links use.
#pragma once

#include <cstdint>

#include "modframe/callconv.h"

namespace social_host {

inline constexpr std::uintptr_t kHandleControlClick = 0x473BF0;

// Acts on the control (a UiElement, name at host::ui::kName); the four further words are the
// host's own and are passed on unchanged.
using HandleControlClickFn = void(HOST_CDECL*)(void* control, std::uint32_t a, std::uint32_t b,
                                               std::uint32_t c, std::uint32_t d);

}  // namespace social_host
