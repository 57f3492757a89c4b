// A 0xAARRGGBB colour in words, as a player would name it: "opaque red".
#pragma once

#include <cstdint>
#include <string>

namespace check {

// How see-through the alpha makes it, then the nearest of a few common colour names.
std::string ColourWords(std::uint32_t argb);

}  // namespace check
