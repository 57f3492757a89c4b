// Rasterising the font's glyphs, once per character.
#include "font.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>

namespace modsim {
namespace {

// Turns a font file into glyph bitmaps and blends them onto a Canvas in cells of fixed width. Load
// must succeed first: it keeps the file's bytes and derives the scale and baseline that drawing
// uses. GlyphOf then rasterises a character on first use and caches it, and Draw steps through the
// text with those bitmaps. The stb record in info_ points into the bytes of file_, so the two must
// stay together and file_ must not change after Load.
stbtt_fontinfo* Info(std::vector<std::uint8_t>& storage) {
  return reinterpret_cast<stbtt_fontinfo*>(storage.data());
}

}  // namespace

bool Font::Load(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(in);
  file_ = std::move(bytes);
  info_.assign(sizeof(stbtt_fontinfo), 0);
  // stb is given no length, so an empty file is turned away before it looks at the data.
  if (file_.empty() || !stbtt_InitFont(Info(info_), file_.data(), 0)) return false;
  int advance = 0;
  int bearing = 0;
  stbtt_GetCodepointHMetrics(Info(info_), 'M', &advance, &bearing);
  if (advance <= 0) return false;
  // Font units to pixels, measured on 'M': an advance of 1000 units gives 0.007.
  scale_ = static_cast<float>(kCharAdvance) / advance;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(Info(info_), &ascent, &descent, &gap);
  // The baseline sits so that ascent and descent share the 12-pixel line.
  const float line = (ascent - descent) * scale_;
  // With a scaled ascent of 10.8 and descent of -2.7 the line is 13.5 high, so the baseline is
  // 10.8 - 0.75, rounded to 10.
  baseline_ = static_cast<int>(std::lround(ascent * scale_ + (kLineHeight - line) / 2));
  // Bitmaps cached from an earlier font have the wrong shape and scale.
  glyphs_.clear();
  return true;
}

// The reference stays good while more glyphs are added, since a map does not move its entries.
// Without a scale an empty glyph is cached, which draws nothing.
const Font::Glyph& Font::GlyphOf(unsigned char c) const {
  const auto found = glyphs_.find(c);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  if (scale_ > 0) {
    auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(info, c, scale_, scale_, &x0, &y0, &x1, &y1);
    glyph.width = x1 - x0;
    glyph.height = y1 - y0;
    glyph.left = x0;
    glyph.top = y0;
    if (glyph.width > 0 && glyph.height > 0) {
      glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
      stbtt_MakeCodepointBitmap(info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                                scale_, scale_, c);
    }
  }
  return glyphs_.emplace(c, std::move(glyph)).first->second;
}

// Each byte is taken as one code point, and the pen moves on by the same step even for a blank
// glyph.
void Font::Draw(Canvas& canvas, const std::string& text, int x, int y, std::uint32_t colour) const {
  int pen = x;
  for (unsigned char c : text) {
    const Glyph& glyph = GlyphOf(c);
    for (int row = 0; row < glyph.height; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        const std::uint8_t cover =
            glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
        if (cover) {
          canvas.Blend(pen + glyph.left + column, y + baseline_ + glyph.top + row, colour,
                       cover / 255.0f);
        }
      }
    }
    pen += kCharAdvance;
  }
}

void Font::DrawOutlined(Canvas& canvas, const std::string& text, int x, int y, std::uint32_t colour,
                        std::uint32_t outline) const {
  // Eight copies, each shifted by one pixel, form the outline; the text must come last to cover
  // their middle.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx || dy) Draw(canvas, text, x + dx, y + dy, outline);
    }
  }
  Draw(canvas, text, x, y, colour);
}

}  // namespace modsim
