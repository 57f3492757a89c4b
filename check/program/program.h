// vornik-check from its command line to its exit status, on a console that may be its own
// window (see console.h).
#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace check {

// `arguments` as the player wrote them (UTF-8, without the program's name); `program_dir` is
// the folder the program is in (narrow, as the system names it).
int RunProgram(const std::vector<std::string>& arguments, const std::string& program_dir,
               Console& console);

}  // namespace check
