// The report as the player reads it in a console, and as JSON for tools.
#pragma once

#include <string>

#include "report.h"

namespace check {

// Lines ending in "\n", in UTF-8: paths as the player wrote them, settings bytes escaped.
std::string FormatText(const Report& report);

// Words of `text` on lines of at most 96 characters, the first after `lead`, the others
// indented as far; a word longer than a line stands alone. Ends in "\n".
std::string Wrapped(const std::string& lead, const std::string& text);

// One JSON object: folder, status, files with settings and findings. ASCII only: every byte
// of a settings file outside printable ASCII is written as a \u00NN escape.
std::string FormatJson(const Report& report);

}  // namespace check
