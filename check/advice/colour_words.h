// A 0xAARRGGBB colour in words, as a player would name it: "opaque red"; and the colour a
// player means by a colour's name.
#pragma once

#include <cstdint>
#include <string>

namespace check {

// How see-through the alpha makes it, then the nearest of a few common colour names.
std::string ColourWords(std::uint32_t argb);

// The colour a name of ColourWords' table means (any case, blanks, "-" and "_" left out,
// "gray" for "grey"), as 0xRRGGBB. False for another word. `*web_rgb` is what web pages mean
// by the same name where that is another colour (their "green" is dark), else `*rgb`.
bool ColourOfName(const std::string& name, std::uint32_t* rgb, std::uint32_t* web_rgb);

}  // namespace check
