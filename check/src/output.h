// The report as the player reads it in a console, and as JSON for tools.
#pragma once

#include <string>

#include "report.h"

namespace check {

// Plain ASCII lines, each ending in "\n".
std::string FormatText(const Report& report);

// One JSON object: folder, status, files with settings and findings, in valid UTF-8: a
// settings file's text as the game draws it (bytes 0x80 and above from the code page),
// control characters as \u00NN escapes.
std::string FormatJson(const Report& report);

}  // namespace check
