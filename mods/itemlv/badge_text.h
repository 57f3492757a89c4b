// The badge's text: a short prefix and a whole number, written without the C library's
// general formatting machinery (a badge is drawn for every icon of every frame).
#pragma once

#include <cstddef>
#include <cstdint>

namespace itemlv_mod {

// Writes `prefix` followed by `value` in decimal into `buffer` of `size` bytes, byte for byte
// what snprintf(buffer, size, "<prefix>%d", value) writes: the text is cut to size - 1
// characters, ends with a NUL, and the bytes after the NUL are left alone. Returns the full
// length of the text, also when it was cut.
int FormatBadgeText(char* buffer, std::size_t size, const char* prefix, std::int32_t value);

}  // namespace itemlv_mod
