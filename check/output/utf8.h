// UTF-8 sequences: the one rule the report's text, the console and the JSON output share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace check {

// The length of the UTF-8 sequence starting at `at` (1 to 4), with its code point in
// `*code_point`; 0 when the bytes there are not UTF-8: a stray byte, a cut sequence, an
// overlong form, a UTF-16 surrogate or a code point past U+10FFFF. An ASCII byte is a
// sequence of 1.
std::size_t DecodeUtf8(const std::string& text, std::size_t at, std::uint32_t* code_point);

void AppendUtf8(std::uint32_t code_point, std::string& text);

// How many characters a console shows for `text`: one per UTF-8 sequence, one per other byte.
std::size_t CharacterCount(const std::string& text);

}  // namespace check
