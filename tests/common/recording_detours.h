// A Detours stand-in that only records the calls the frame makes, in order, so the frame's
// lifecycle can be checked call by call. Mod tests use the real engine instead.
#pragma once

#include <string>
#include <vector>

namespace recording {

struct Call {
  std::string operation;
  void* first = nullptr;
  void* second = nullptr;
};

std::vector<Call>& Calls();

// The value every recorded Detours call returns (NO_ERROR unless a test makes them fail).
void SetResult(long result);

}  // namespace recording
