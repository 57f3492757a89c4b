// The report as the player reads it in a console, and as JSON for tools.
#pragma once

#include <string>

#include "report.h"

namespace check {

// Lines ending in "\n", in UTF-8: paths as the player wrote them, settings bytes escaped.
std::string FormatText(const Report& report);

// One JSON object: folder, status, files with settings and findings. ASCII only: every byte
// of a settings file outside printable ASCII is written as a \u00NN escape.
std::string FormatJson(const Report& report);

}  // namespace check
