// Typed errors of the engine. Each carries the address it concerns; the Detours functions turn
// them into Win32 codes at the API edge (detours.cpp) and nowhere else.
#pragma once

#include <cstdint>

namespace hookkit {

enum class ErrorCode : std::uint8_t {
  kNone,
  kNoTransaction,        // a call that needs an open transaction came without one
  kTransactionOpen,      // DetourTransactionBegin while one is open
  kNotOwner,             // a call from a thread other than the one that began the transaction
  kNullArgument,         // null slot, null routine or null detour
  kUnknownInstruction,   // the decoder does not know an instruction in the stolen bytes
  kCodeFollowsRetOrJmp,  // code, not filler, follows a ret or jmp inside the first 5 bytes
  kUnrelocatable,        // an instruction that cannot move (16-bit branch, prefixed branch ...)
  kDuplicateTarget,      // the same routine twice in one transaction
  kNotHooked,            // detach of a slot that does not hold one of our trampolines
  kDetourMismatch,       // detach with a detour other than the attached one
  kOutOfMemory,          // no executable block could be allocated
  kTooManyHooks,         // more pending hooks than one transaction holds
  kTooManyThreads,       // more named threads than one transaction holds
  kWriteTooLarge,        // a code write longer than the write log keeps, or past its room
  kProtectFailed,        // the OS refused to change page protection
  kBadThreadHandle,      // a thread that cannot be named to the transaction
};

struct Error {
  ErrorCode code = ErrorCode::kNone;
  std::uintptr_t address = 0;  // the routine, slot or instruction the error concerns

  explicit operator bool() const { return code != ErrorCode::kNone; }
};

inline Error fail(ErrorCode code, std::uintptr_t address) {
  return Error{code, address};
}
template <typename T>
inline Error fail(ErrorCode code, T* address) {
  return Error{code, reinterpret_cast<std::uintptr_t>(address)};
}

const char* to_string(ErrorCode code);

}  // namespace hookkit
