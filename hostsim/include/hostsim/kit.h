// The words routines of hostsim/routines.table: host routines laid out for mods made with
// scripts/new-mod. Each takes argument words and answers in EAX; the simulator's own
// implementation (hostsim/src/routines_<mod>.cpp) records the call and answers KitAnswer of
// what it was given, until its author gives it the host's behaviour. The suites over all mods
// (reliability, live threads, benchmarks) and modsim call any of them the way the game does,
// through the fixed address and the stack probe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/events.h"
#include "hostsim/probe.h"
#include "hostsim/routine_table.h"

namespace hostsim {

// Every words routine, in the table's order.
const std::vector<RoutineRow>& KitRoutines();
// The words routine laid out for the mod `mod`, or null.
const RoutineRow* KitRoutineOf(const std::string& mod);

// What a kit routine answers while it has no behaviour of its own: a mix of the receiver and
// every argument word, so that a replacement which changes one of them, or its answer, shows.
std::uint32_t KitAnswer(std::uint32_t receiver, const std::vector<std::uint32_t>& args);

// Calls the routine the way the game does: through its address and the stack probe, `self` in
// ECX for thiscall (ignored otherwise), `args` pushed last to first; arg_words words are
// passed, missing ones as 0. Returns EAX.
std::uint32_t CallKitRoutine(const RoutineRow& routine, std::uint32_t self,
                             const std::vector<std::uint32_t>& args);

}  // namespace hostsim
