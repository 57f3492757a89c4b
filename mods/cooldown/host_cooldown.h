// Host routines and object offsets that only the cooldown text uses.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace cooldown_host {

inline constexpr std::uintptr_t kDrawUiCell = 0x48F200;
inline constexpr std::uintptr_t kDrawSkillCooldown = 0x4ED500;

// A cell of an interface form, and the interface object that owns it.
inline constexpr host::Field<const void*> kCellOwner{12};   // may be null
inline constexpr host::Field<const void*> kOwnerForm{128};  // the owner's UiForm, may be null

// A skill's cooldown display: the first time minus the second is the time left, in seconds.
inline constexpr host::Field<float> kFirstTime{32};
inline constexpr host::Field<float> kSecondTime{36};

using DrawUiCellFn = void(HOST_THISCALL*)(void* cell, std::int32_t x, std::int32_t y);
using DrawSkillCooldownFn = void(HOST_THISCALL*)(void* cooldown, std::int32_t x, std::int32_t y);

// The skill window's form name.
inline constexpr char kSkillForm[] = "frmSkill";

}  // namespace cooldown_host
