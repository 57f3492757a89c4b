// vornik-check --fix OUT [FOLDER]: the fixed files written into OUT, what changed, and the
// check of OUT.
#pragma once

#include <string>

#include "console.h"
#include "report.h"

namespace check {

// `out` is the folder's narrow name, `out_shown` as the player wrote it. Returns the exit
// status: that of the check of OUT, or 2 when nothing could be written.
int RunFix(const std::string& out, const std::string& out_shown, const Report& report,
           Console& console);

}  // namespace check
