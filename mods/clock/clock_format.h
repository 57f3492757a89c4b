// The clock's display format: a C strftime format.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace clock_mod {

// Rewrites `format` so that every conversion the C runtimes do not all define (and a lone "%"
// at the end) is shown literally instead: its "%" becomes "%%". Windows' runtime ends the
// process on such a conversion, so the label would otherwise take the game down; this way
// both targets show the same text. Defined conversions are kept as they are.
void MakeFormatSafe(std::string& format);

// The conversions of `format` that MakeFormatSafe shows as written, each as its "%" and the
// character after it ("%" alone at the end), in the order they stand.
std::vector<std::string> ConversionsShownAsWritten(const std::string& format);

// Formats `time` into `text` of `size` bytes. A text that does not fit gives the empty text.
void RenderClockText(char* text, std::size_t size, const char* format, const std::tm& time);

}  // namespace clock_mod
