// Laying out the simulated host client in [0x400000, 0x6D0000) and resetting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/events.h"

namespace hostsim {

// Lays out the host once per process: maps (Linux) or opens up (Windows, the executable's
// `.host` section) the range, writes a routine stub with a compiler-like prologue at every
// routine address, fills the cells, globals and objects, and makes the code part
// read-execute. Later calls do nothing. Call it before loading any mod (mod_power and
// mod_itemlv copy host cells while they load). Aborts the process with a message when the
// range cannot be had: nothing else can work then.
void LayOut();
bool IsLaidOut();

// Back to the state after LayOut: clears the event log, the registries, the test-controlled
// answers, the tick counter and the shell recorder, frees every record built, and rewrites the
// globals and objects. The code stubs are left as they are (a hook a loaded mod installed
// stays installed); the code range is not written.
void Reset();

// The stub bytes LayOut wrote at a routine address (the whole stub), and the bytes there now
// (a hook changes the first ones; its removal must bring back the laid-out ones).
std::vector<std::uint8_t> StubBytes(std::uintptr_t address);
std::vector<std::uint8_t> CurrentBytes(std::uintptr_t address, std::size_t length);

// One routine stub as laid out: where, which routine, the name of its prologue form (e.g.
// "mov edi,edi; push ebp; mov ebp,esp") and its bytes, the last instruction being the
// `jmp rel32` into the simulator's implementation.
struct StubInfo {
  std::uintptr_t address;
  Routine routine;
  const char* prologue;
  std::vector<std::uint8_t> bytes;
  // The prologue's instruction lengths as hostsim/prologues.table groups its bytes (what
  // scripts/new-mod counts a hook's overwritten bytes by), without the closing jump.
  std::vector<std::size_t> prologue_instructions;
};
// Every routine stub, sorted by address.
const std::vector<StubInfo>& Stubs();

}  // namespace hostsim
