/*
 * Turns colours into words and names back into colours through one table, kNames. ColourWords
 * splits the alpha from the lower 24 bits, words it by thresholds and takes the table entry at the
 * least weighted distance; ColourOfName compares folded names instead. The nearest-colour search
 * uses `rgb`; `web_rgb` is handed out by ColourOfName alone.
 */
#include "colour_words.h"

#include <cstdint>

namespace check {

namespace {

struct NamedColour {
  const char* name;
  std::uint32_t rgb;
  std::uint32_t web_rgb;  // what web pages mean by the name
};

constexpr NamedColour kNames[] = {
    {"black", 0x000000, 0x000000},      {"white", 0xFFFFFF, 0xFFFFFF},
    {"grey", 0x808080, 0x808080},       {"light grey", 0xC0C0C0, 0xD3D3D3},
    {"red", 0xFF0000, 0xFF0000},        {"dark red", 0x800000, 0x8B0000},
    {"orange", 0xFFA500, 0xFFA500},     {"yellow", 0xFFFF00, 0xFFFF00},
    {"olive", 0x808000, 0x808000},      {"green", 0x00FF00, 0x008000},
    {"dark green", 0x008000, 0x006400}, {"cyan", 0x00FFFF, 0x00FFFF},
    {"teal", 0x008080, 0x008080},       {"blue", 0x0000FF, 0x0000FF},
    {"navy", 0x000080, 0x000080},       {"magenta", 0xFF00FF, 0xFF00FF},
    {"purple", 0x800080, 0x800080},     {"pink", 0xFFC0CB, 0xFFC0CB},
    {"brown", 0xA52A2A, 0xA52A2A},
};

// The name as it is compared: lower case, without blanks, "-" and "_", "gray" as "grey".
std::string Folded(const std::string& name) {
  std::string folded;
  for (char c : name) {
    if (c == ' ' || c == '-' || c == '_') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  // Blanks and dashes are gone by now, so "Light-Gray" is "lightgray" here and ends as
  // "lightgrey".
  const std::size_t gray = folded.find("gray");
  if (gray != std::string::npos) folded.replace(gray, 4, "grey");
  return folded;
}

int Channel(std::uint32_t rgb, int shift) {
  // Signed on purpose: Distance subtracts channels, and an unsigned difference would wrap below
  // zero.
  return static_cast<int>((rgb >> shift) & 0xFF);
}

// Squared distance, the green channel weighted most as the eye sees it.
long Distance(std::uint32_t a, std::uint32_t b) {
  const long red = Channel(a, 16) - Channel(b, 16);
  const long green = Channel(a, 8) - Channel(b, 8);
  const long blue = Channel(a, 0) - Channel(b, 0);
  return 3 * red * red + 4 * green * green + 2 * blue * blue;
}

const char* Opacity(std::uint32_t alpha) {
  // The exact ends come first, so 0xFE is "nearly opaque" and 0x01 "nearly see-through".
  if (alpha == 0xFF) return "opaque";
  if (alpha == 0) return "invisible";
  if (alpha >= 0xC0) return "nearly opaque";
  if (alpha >= 0x40) return "half see-through";
  return "nearly see-through";
}

}  // namespace

std::string ColourWords(std::uint32_t argb) {
  const std::uint32_t rgb = argb & 0xFFFFFF;
  const NamedColour* nearest = &kNames[0];
  for (const NamedColour& named : kNames) {
    // Strictly less, so on a tie the earlier table entry stays. 0x80FE0000 lies at distance 3 from
    // red and gives "half see-through red".
    if (Distance(rgb, named.rgb) < Distance(rgb, nearest->rgb)) nearest = &named;
  }
  return std::string(Opacity(argb >> 24)) + " " + nearest->name;
}

bool ColourOfName(const std::string& name, std::uint32_t* rgb, std::uint32_t* web_rgb) {
  const std::string folded = Folded(name);
  for (const NamedColour& named : kNames) {
    // The table's names are folded too, since "light grey" holds a blank that the folded word has
    // lost.
    if (folded != Folded(named.name)) continue;
    *rgb = named.rgb;
    *web_rgb = named.web_rgb;
    return true;
  }
  return false;
}

}  // namespace check
