// Host routines, globals and offsets that only the clock uses.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace clock_host {

// Absolute addresses, right only for a host whose code and data sit exactly there. The clock hooks
// these first three routines and calls the next three directly.
inline constexpr std::uintptr_t kFormLookupReady = 0x4CBE70;
inline constexpr std::uintptr_t kMinimapUpdate = 0x4CD2E0;
inline constexpr std::uintptr_t kServerTimeUpdate = 0x50AF50;
inline constexpr std::uintptr_t kFindFormElement = 0x494040;
inline constexpr std::uintptr_t kFindForm = 0x49E390;
inline constexpr std::uintptr_t kSetLabelCaption = 0x42B1A0;
// The manager object itself starts here, so the address is used as it stands; the global below
// must be read first to get its object.
inline constexpr std::uintptr_t kFormManager = 0x66A288;
inline constexpr std::uintptr_t kServerTimeSource = 0x6C2508;  // holds a pointer

// The server-time text inside the object that kServerTimeSource points to.
inline constexpr host::InlineText kServerTimeText{840};

using ServerTimeUpdateFn = void(HOST_CDECL*)(std::uint32_t argument);
using FormLookupReadyFn = std::uint8_t(HOST_THISCALL*)(void* self);
using MinimapUpdateFn = void(HOST_THISCALL*)(void* self, std::uint32_t time_ms);
using FindFormFn = void*(HOST_THISCALL*)(void* form_manager, const char* name);
using FindFormElementFn = void*(HOST_THISCALL*)(void* form, const char* name);
using SetLabelCaptionFn = int(HOST_THISCALL*)(void* label, const char* caption);

// The function type carries the calling convention, and the object is passed as the first
// argument. The result can be null, which the clock checks before looking inside the form.
inline constexpr host::Routine<FindFormFn> FindForm{kFindForm};
inline constexpr host::Routine<FindFormElementFn> FindFormElement{kFindFormElement};
inline constexpr host::Routine<SetLabelCaptionFn> SetLabelCaption{kSetLabelCaption};

inline void* FormManager() {
  return reinterpret_cast<void*>(kFormManager);
}

// The form is looked up by the first name, then the label inside it by the second. Once found, the
// label is kept and not looked up again.
inline constexpr char kMinimapForm[] = "frmMinimap";
inline constexpr char kClockLabel[] = "labClock";

}  // namespace clock_host
