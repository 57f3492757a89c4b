// The record the probe thunk (probe_thunk.S) works on. Offsets are fixed: the thunk uses
// them as numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostsim {

struct ProbeFrame {
  std::uint32_t target;        // 0: address called
  std::uint32_t self;          // 4: ECX at the call
  std::uint32_t word_count;    // 8: argument words
  const std::uint32_t* words;  // 12: the words, first argument first
  std::uint32_t saved_esp;     // 16: thunk's own ESP, restored after the call
  std::uint32_t esp_at_call;   // 20: ESP right before `call` (the arguments pushed)
  std::uint32_t esp_delta;     // 24: ESP after the callee returned, minus esp_at_call
  std::uint32_t eax;           // 28
  std::uint32_t edx;           // 32
  std::uint32_t ebx;           // 36: after the call
  std::uint32_t esi;           // 40
  std::uint32_t edi;           // 44
  std::uint32_t ebp;           // 48
};
static_assert(offsetof(ProbeFrame, words) == 12, "thunk layout");
static_assert(offsetof(ProbeFrame, saved_esp) == 16, "thunk layout");
static_assert(offsetof(ProbeFrame, esp_delta) == 24, "thunk layout");
static_assert(offsetof(ProbeFrame, ebp) == 48, "thunk layout");

// Sentinels the thunk puts into the callee-saved registers for the call.
inline constexpr std::uint32_t kSentinelEbx = 0xB0B1B2B3;
inline constexpr std::uint32_t kSentinelEsi = 0x51525354;
inline constexpr std::uint32_t kSentinelEdi = 0xD1D2D3D4;
inline constexpr std::uint32_t kSentinelEbp = 0xEB0EB1EB;

}  // namespace hostsim

#ifdef _WIN32
#define HOSTSIM_HIDDEN
#else
#define HOSTSIM_HIDDEN __attribute__((visibility("hidden")))
#endif

extern "C" {
// Calls frame->target as described above (cdecl).
void hostsim_probe_thunk(hostsim::ProbeFrame* frame);
// The frame of the innermost probe call in progress (used by the thunk after the call,
// when no register of its own can be trusted).
HOSTSIM_HIDDEN hostsim::ProbeFrame* hostsim_probe_current(void);
}
