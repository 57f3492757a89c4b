// Text in a TrueType font (Debian's DejaVu Sans Mono Bold), rasterised with stb_truetype. The
// font is set so that every character advances 7 pixels in a 12-pixel line, the size the
// simulator's MeasureText reports, so the mods' centring and badge sizes fit the drawn text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

namespace modsim {

inline constexpr int kCharAdvance = 7;
inline constexpr int kLineHeight = 12;

class Font {
 public:
  // Reads the font file; false when it cannot be read or is not a TrueType font.
  bool Load(const std::string& path);
  // Draws `text` with its top-left at (x, y); with an outline colour, a one-pixel outline first.
  void Draw(Canvas& canvas, const std::string& text, int x, int y, std::uint32_t colour) const;
  void DrawOutlined(Canvas& canvas, const std::string& text, int x, int y, std::uint32_t colour,
                    std::uint32_t outline) const;

 private:
  struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;  // offset of the bitmap from the pen position
    int top = 0;   // offset of the bitmap from the baseline (negative: above)
    std::vector<std::uint8_t> coverage;
  };
  const Glyph& GlyphOf(unsigned char c) const;

  std::vector<std::uint8_t> file_;
  std::vector<std::uint8_t> info_;  // stbtt_fontinfo, kept opaque here
  float scale_ = 0;
  int baseline_ = 0;
  mutable std::map<unsigned char, Glyph> glyphs_;
};

}  // namespace modsim
