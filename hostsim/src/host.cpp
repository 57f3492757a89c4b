// Laying out and resetting the simulated host.
#include "hostsim/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "range.h"
#include "state.h"
#include "stubs_layout.h"

namespace hostsim {
namespace {

// Builds the simulated host once and returns it to a fresh state on request. LayOut obtains the
// range, writes the stubs while the code part is writable, then makes it executable and fills the
// data part; Reset repeats only the data step.
bool laid_out = false;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "hostsim: cannot lay out the host client: %s\n", why.c_str());
  std::abort();
}

void ClearDataPart() {
  std::memset(reinterpret_cast<void*>(kCodeEnd), 0, kRangeEnd - kCodeEnd);
}

}  // namespace

void LayOut() {
  if (laid_out) return;
  std::string error;
  if (!AcquireRange(&error)) Fail(error);
  if (!SetCodeWritable(true)) Fail("the code part cannot be made writable");
  // Everything between the routines is int3, as the padding between compiled functions.
  std::memset(reinterpret_cast<void*>(kRangeBegin), 0xCC, kCodeEnd - kRangeBegin);
  WriteStubs();
  if (!SetCodeWritable(false)) Fail("the code part cannot be made read-execute");
  ClearDataPart();
  WriteGlobals();
  laid_out = true;
}

bool IsLaidOut() {
  return laid_out;
}

void Reset() {
  ClearEvents();
  ResetState();
  // Before LayOut the range may not be accessible, so only the log and state are reset.
  if (!laid_out) return;
  ClearDataPart();
  WriteGlobals();
}

}  // namespace hostsim
