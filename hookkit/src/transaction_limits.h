// How much one transaction may change, shared by the transaction and the log of its writes.
#pragma once

#include <cstddef>

namespace hookkit {

// Hooks one transaction may attach or detach.
constexpr std::size_t kMaxPendingHooks = 64;
// Code writes one hook's attach or detach makes at most (a block header and one live write).
constexpr std::size_t kMaxWritesPerHook = 2;

}  // namespace hookkit
