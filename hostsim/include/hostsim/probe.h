// The stack-balance probe: calls a routine at an address the way compiled game code would,
// with EBX, ESI, EDI and EBP holding sentinel values across the call, and checks afterwards
// that the callee left ESP as its calling convention requires (cdecl: unchanged, the caller
// pops; stdcall and thiscall: the arguments popped) and the four callee-saved registers
// unchanged. A violation is reported through the failure hook; the probe itself always
// restores the caller's stack and registers, so the process keeps running.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace hostsim {

enum class Convention { kCdecl, kStdcall, kThiscall };

struct ProbeFailure {
  std::uintptr_t target;
  Convention convention;
  std::string what;  // e.g. "ESP off by +4 bytes", "EBX changed"
};

using ProbeFailureHook = void (*)(const ProbeFailure& failure);
// Installs the hook (null restores the default, which prints to stderr). Returns the old one.
ProbeFailureHook SetProbeFailureHook(ProbeFailureHook hook);
// Number of failures reported since the last Reset.
unsigned ProbeFailureCount();

struct ProbeResult {
  std::uint32_t eax;
  std::uint32_t edx;
};

// Bytes of stack between the calling thread's innermost probe call in progress and `sp` (an
// address on the same stack below it); 0 when no probe call is in progress.
std::uint32_t StackDepthBelowProbe(std::uintptr_t sp);

// Calls `target` with the argument words (pushed last to first), ECX = `self` for thiscall.
ProbeResult ProbeCall(std::uintptr_t target, Convention convention, std::uint32_t self,
                      const std::vector<std::uint32_t>& words);

namespace detail {
template <class T>
void AppendWords(std::vector<std::uint32_t>& words, T value) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8 || std::is_integral<T>::value,
                "argument must be a 32- or 64-bit value");
  if constexpr (sizeof(T) == 8) {
    std::uint64_t v;
    std::memcpy(&v, &value, 8);
    words.push_back(static_cast<std::uint32_t>(v));
    words.push_back(static_cast<std::uint32_t>(v >> 32));
  } else if constexpr (std::is_pointer<T>::value) {
    words.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value)));
  } else if constexpr (std::is_floating_point<T>::value) {
    std::uint32_t v;
    std::memcpy(&v, &value, 4);
    words.push_back(v);
  } else {
    // Narrow integers are widened as the compiler widens them when it pushes them.
    words.push_back(static_cast<std::uint32_t>(value));
  }
}

template <class R>
R FromResult(ProbeResult r) {
  if constexpr (std::is_void<R>::value) {
    return;
  } else if constexpr (std::is_pointer<R>::value) {
    return reinterpret_cast<R>(static_cast<std::uintptr_t>(r.eax));
  } else if constexpr (sizeof(R) == 8) {
    return static_cast<R>((static_cast<std::uint64_t>(r.edx) << 32) | r.eax);
  } else {
    return static_cast<R>(r.eax);  // uint8 in AL, int in EAX
  }
}
}  // namespace detail

// Typed calls through the probe, e.g.
//   hostsim::Call<std::uint8_t>(addr::kLabelLookup, Convention::kThiscall, object);
template <class R, class... A>
R CallPlain(std::uintptr_t target, Convention convention, A... args) {
  std::vector<std::uint32_t> words;
  (detail::AppendWords(words, args), ...);
  return detail::FromResult<R>(ProbeCall(target, convention, 0, words));
}
template <class R, class... A>
R CallMember(std::uintptr_t target, const void* self, A... args) {
  std::vector<std::uint32_t> words;
  (detail::AppendWords(words, args), ...);
  return detail::FromResult<R>(
      ProbeCall(target, Convention::kThiscall,
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(self)), words));
}

}  // namespace hostsim
