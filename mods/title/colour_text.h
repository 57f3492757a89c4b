// Colours written in item data as hexadecimal text.
#pragma once

#include <cstdint>

namespace title_mod {

// Reads `text` as an unsigned 32-bit hexadecimal number the way C's strtoul does in base 16,
// with the same result on every C runtime: leading whitespace (C locale) is skipped, one "+"
// or "-" is accepted (a minus negates modulo 2^32), then an optional "0x"/"0X", then hex
// digits up to the first other character. No digits read as 0; a number above 0xFFFFFFFF
// reads as 0xFFFFFFFF whatever its sign. Allocates nothing; linear in the digits read.
std::uint32_t ReadColourText(const char* text);

}  // namespace title_mod
