// The power label's text: the LabelTemplate with the power in place of its "%d", written
// without the C library's general formatting machinery (a label is drawn for every player
// nameplate of every frame, and a template may hold dozens of "%%").
#pragma once

#include <cstddef>
#include <cstdint>

namespace power_mod {

// Writes `label_template` formatted with `power` into `buffer` of `size` bytes, byte for byte
// what snprintf(buffer, size, label_template, power) writes: the text is cut to size - 1
// characters and ends with a NUL. Returns the full length of the text. Meant for a
// LabelTemplate (at most one "%d", every other "%" half of a "%%"); any other conversion is
// handed to the C library as it is.
int FormatLabelText(char* buffer, std::size_t size, const char* label_template, std::int32_t power);

}  // namespace power_mod
