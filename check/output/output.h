// The report as the player reads it in a console, and as JSON for tools.
#pragma once

#include <cstddef>
#include <string>

#include "report.h"

namespace check {

// Lines ending in "\n", in UTF-8: paths as the player wrote them, a settings file's text as
// the game draws it, control characters in it as \xNN, columns padded by characters. The
// console shows the UTF-8 as it is or, in a pipe, as ASCII escapes (console.h).
std::string FormatText(const Report& report);

// Words of `text` on lines of at most the report's width, the first after `lead`, the others
// indented as far; a word longer than a line stands alone. Ends in "\n".
std::string Wrapped(const std::string& lead, const std::string& text);

// The report's lines fit a console of `columns` characters (one left free, so that a full line
// does not make the console wrap it once more); 0, for a pipe or a file: 96 characters.
void SetReportWidth(std::size_t columns);

// One JSON object: folder, status, findings about the folder, files with settings and
// findings, in valid UTF-8: a settings file's text as the game draws it (bytes 0x80 and above
// from the code page), control characters as \u00NN escapes.
std::string FormatJson(const Report& report);

}  // namespace check
