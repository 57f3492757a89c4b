// The frame's drawing primitives.
#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace modsim {
namespace {

constexpr int kSamples = 4;  // per axis, per pixel

// Colours are packed as 0xAARRGGBB, so shifts 24, 16, 8 and 0 pick alpha, red, green and blue.
std::uint32_t Channel(std::uint32_t colour, int shift) {
  return (colour >> shift) & 0xFF;
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height, 0xFF000000) {}

std::uint32_t Canvas::At(int x, int y) const {
  // Outside reads as 0, which no pixel inside holds: the constructor, Clear and Blend all store
  // 0xFF as alpha.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::Clear(std::uint32_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), colour | 0xFF000000);
}

void Canvas::Blend(int x, int y, std::uint32_t colour, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const float alpha = Channel(colour, 24) / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
  if (alpha <= 0.0f) return;
  std::uint32_t& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
  std::uint32_t out = 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float mixed = Channel(colour, shift) * alpha + Channel(pixel, shift) * (1.0f - alpha);
    out |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
  }
  pixel = out;
}

// The right and bottom edges are exclusive. Clipping the ranges first bounds the cost by the
// canvas, however large the rectangle.
void Canvas::FillRect(int left, int top, int right, int bottom, std::uint32_t colour) {
  for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, width_); ++x) Blend(x, y, colour);
  }
}

// Tests a 4 by 4 grid of points in each pixel of the box and blends by the share inside, which
// smooths the edges. The box must enclose the shape, since nothing beyond it is tested.
void Canvas::FillShape(float left, float top, float right, float bottom, std::uint32_t colour,
                       const std::function<bool(float, float)>& inside) {
  const int x0 = std::max(0, static_cast<int>(std::floor(left)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(right)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
        }
      }
      // One blend per pixel, so a translucent colour does not build up within a shape; 4 hits of
      // 16 give coverage 0.25.
      if (hits) Blend(x, y, colour, hits / float(kSamples * kSamples));
    }
  }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, std::uint32_t colour) {
  FillShape(cx - rx, cy - ry, cx + rx, cy + ry, colour, [=](float x, float y) {
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
  });
}

// The band grows inward from the outer ellipse: radii of 10 with thickness 2 leave a hole of
// radius 8.
void Canvas::Ring(float cx, float cy, float rx, float ry, float thickness, std::uint32_t colour) {
  const float irx = rx - thickness;
  const float iry = ry - thickness;
  FillShape(cx - rx, cy - ry, cx + rx, cy + ry, colour, [=](float x, float y) {
    const float ox = (x - cx) / rx;
    const float oy = (y - cy) / ry;
    const float ix = (x - cx) / irx;
    const float iy = (y - cy) / iry;
    return ox * ox + oy * oy <= 1.0f && ix * ix + iy * iy > 1.0f;
  });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, std::uint32_t colour) {
  const float half = width / 2;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  // The floor keeps the division defined when both ends coincide; t is then 0 and the line becomes
  // a dot of diameter width.
  const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
  FillShape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
            std::max(y0, y1) + half, colour, [=](float x, float y) {
              // t places the nearest point of the segment, 0 at the start and 1 at the end;
              // clamping it rounds the line's ends.
              const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
              const float px = x0 + t * dx - x;
              const float py = y0 + t * dy - y;
              return px * px + py * py <= half * half;
            });
}

// Takes alternating x and y values, at least one pair, since the box starts from the first point.
void Canvas::Polygon(const std::vector<float>& xy, std::uint32_t colour) {
  float left = xy[0], right = xy[0], top = xy[1], bottom = xy[1];
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    left = std::min(left, xy[i]);
    right = std::max(right, xy[i]);
    top = std::min(top, xy[i + 1]);
    bottom = std::max(bottom, xy[i + 1]);
  }
  FillShape(left, top, right, bottom, colour, [&xy](float x, float y) {
    bool in = false;
    const std::size_t n = xy.size() / 2;
    // j trails i and starts at the last point, which closes the outline.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
      // Even-odd rule: each edge crossed to the right of the point flips the state, so overlapping
      // parts can cancel out. Horizontal edges fail the first test, so the divisor is never 0.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

// Takes unpadded rows of R, G, B, A bytes. Blend drops pixels past an edge, so the image may hang
// over it.
void Canvas::Blit(int x, int y, int width, int height, const std::vector<std::uint8_t>& rgba) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
      const std::uint32_t colour = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                                   (std::uint32_t(p[1]) << 8) | p[2];
      Blend(x + column, y + row, colour);
    }
  }
}

bool Canvas::WritePng(const std::string& path) const {
  std::vector<std::uint8_t> rgb(pixels_.size() * 3);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    rgb[3 * i] = static_cast<std::uint8_t>(Channel(pixels_[i], 16));
    rgb[3 * i + 1] = static_cast<std::uint8_t>(Channel(pixels_[i], 8));
    rgb[3 * i + 2] = static_cast<std::uint8_t>(Channel(pixels_[i], 0));
  }
  return stbi_write_png(path.c_str(), width_, height_, 3, rgb.data(), width_ * 3) != 0;
}

}  // namespace modsim
