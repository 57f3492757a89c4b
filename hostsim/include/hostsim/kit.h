// Host routines laid out for mods made with scripts/new-mod. Each takes argument words and
// answers in EAX; the simulator's own implementation records the call and answers KitAnswer
// of what it was given, until its author gives it the host's behaviour. The table lets the
// suites over all mods (reliability, live threads, benchmarks) and modsim call any of them
// the way the game does, through the fixed address and the stack probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/events.h"
#include "hostsim/probe.h"

namespace hostsim {

struct KitRoutine {
  const char* mod;  // short name of the mod it was laid out for
  Routine routine;  // its name: RoutineName(routine)
  std::uintptr_t address;
  Convention convention;
  std::size_t arg_count;  // argument words, besides the receiver of a thiscall routine
};

// Every routine laid out for a new mod, in the order scripts/new-mod added them.
const std::vector<KitRoutine>& KitRoutines();
// The routine laid out for the mod `mod`, or null.
const KitRoutine* KitRoutineOf(const std::string& mod);

// What a kit routine answers while it has no behaviour of its own: a mix of the receiver and
// every argument word, so that a replacement which changes one of them, or its answer, shows.
std::uint32_t KitAnswer(std::uint32_t receiver, const std::vector<std::uint32_t>& args);

// Calls the routine the way the game does: through its address and the stack probe, `self` in
// ECX for thiscall (ignored otherwise), `args` pushed last to first; arg_count words are
// passed, missing ones as 0. Returns EAX.
std::uint32_t CallKitRoutine(const KitRoutine& routine, std::uint32_t self,
                             const std::vector<std::uint32_t>& args);

}  // namespace hostsim
