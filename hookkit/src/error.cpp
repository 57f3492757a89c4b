#include "error.h"

namespace hookkit {

const char* to_string(ErrorCode code) {
  switch (code) {
    case ErrorCode::kNone:
      return "no error";
    case ErrorCode::kNoTransaction:
      return "no transaction is open";
    case ErrorCode::kTransactionOpen:
      return "a transaction is already open";
    case ErrorCode::kNotOwner:
      return "the transaction belongs to another thread";
    case ErrorCode::kNullArgument:
      return "null slot, routine or detour";
    case ErrorCode::kUnknownInstruction:
      return "unknown instruction in the stolen bytes";
    case ErrorCode::kCodeFollowsRetOrJmp:
      return "code follows a ret or jmp inside the bytes a hook overwrites";
    case ErrorCode::kUnrelocatable:
      return "instruction cannot be relocated";
    case ErrorCode::kDuplicateTarget:
      return "routine named twice in one transaction";
    case ErrorCode::kNotHooked:
      return "slot does not hold a hookkit trampoline";
    case ErrorCode::kDetourMismatch:
      return "detour differs from the attached one";
    case ErrorCode::kOutOfMemory:
      return "no executable memory for a hook block";
    case ErrorCode::kTooManyHooks:
      return "too many hooks in one transaction";
    case ErrorCode::kTooManyThreads:
      return "too many named threads in one transaction";
    case ErrorCode::kWriteTooLarge:
      return "a code write the write log cannot keep";
    case ErrorCode::kProtectFailed:
      return "page protection could not be changed";
    case ErrorCode::kBadThreadHandle:
      return "thread cannot be named to the transaction";
  }
  return "unknown error";
}

}  // namespace hookkit
