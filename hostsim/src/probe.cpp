// The stack-balance probe: checks of what the thunk saw, and the failure hook.
#include "hostsim/probe.h"

#include <cstdio>

#include "probe_frame.h"
#include "state.h"

namespace {

// Calls a host routine through the thunk and checks afterwards that it kept the stack balance and
// the callee-saved registers. Each call pushes its frame on this per-thread stack, which the thunk
// and StackDepthBelowProbe consult, so nested calls see the innermost one. Deviations are counted
// in State() and passed to the hook.
thread_local std::vector<hostsim::ProbeFrame*> active_frames;

void PrintFailure(const hostsim::ProbeFailure& failure) {
  std::fprintf(stderr, "hostsim: stack probe: call of 0x%lx: %s\n",
               static_cast<unsigned long>(failure.target), failure.what.c_str());
}

hostsim::ProbeFailureHook failure_hook = &PrintFailure;

}  // namespace

// Needs a probe call in progress on this thread, as back() on an empty vector is undefined.
extern "C" hostsim::ProbeFrame* hostsim_probe_current(void) {
  return active_frames.back();
}

namespace hostsim {
namespace {

void Report(std::uintptr_t target, Convention convention, const std::string& what) {
  ++State().probe_failures;
  failure_hook({target, convention, what});
}

void CheckRegister(const ProbeFrame& frame, Convention convention, const char* name,
                   std::uint32_t value, std::uint32_t sentinel) {
  if (value != sentinel) Report(frame.target, convention, std::string(name) + " changed");
}

}  // namespace

ProbeFailureHook SetProbeFailureHook(ProbeFailureHook hook) {
  ProbeFailureHook old = failure_hook;
  // Null restores the printing hook, so Report can call the hook without a check.
  failure_hook = hook ? hook : &PrintFailure;
  return old;
}

unsigned ProbeFailureCount() {
  return State().probe_failures;
}

std::uint32_t StackDepthBelowProbe(std::uintptr_t sp) {
  if (active_frames.empty()) return 0;
  // The stack grows downwards: 0x1000 at the call and 0xF00 now give a depth of 256 bytes.
  return static_cast<std::uint32_t>(active_frames.back()->esp_at_call - sp);
}

ProbeResult ProbeCall(std::uintptr_t target, Convention convention, std::uint32_t self,
                      const std::vector<std::uint32_t>& words) {
  ProbeFrame frame{};
  frame.target = static_cast<std::uint32_t>(target);
  frame.self = self;
  frame.word_count = static_cast<std::uint32_t>(words.size());
  frame.words = words.data();
  active_frames.push_back(&frame);
  hostsim_probe_thunk(&frame);
  active_frames.pop_back();

  // cdecl: the caller removes the arguments, so the callee only pops its return address.
  const std::uint32_t expected = convention == Convention::kCdecl ? 0 : 4 * frame.word_count;
  if (frame.esp_delta != expected) {
    // The unsigned difference wraps, and the signed cast recovers it. A member routine with 3
    // words should pop 12 bytes; if it pops none, off is -12.
    const long off = static_cast<long>(static_cast<std::int32_t>(frame.esp_delta - expected));
    Report(target, convention,
           "ESP off by " + std::string(off > 0 ? "+" : "") + std::to_string(off) +
               " bytes (callee popped " +
               std::to_string(static_cast<std::int32_t>(frame.esp_delta)) + ", convention " +
               std::to_string(expected) + ")");
  }
  CheckRegister(frame, convention, "EBX", frame.ebx, kSentinelEbx);
  CheckRegister(frame, convention, "ESI", frame.esi, kSentinelEsi);
  CheckRegister(frame, convention, "EDI", frame.edi, kSentinelEdi);
  CheckRegister(frame, convention, "EBP", frame.ebp, kSentinelEbp);
  return {frame.eax, frame.edx};
}

}  // namespace hostsim
