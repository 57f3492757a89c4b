// An RGBA frame in memory: alpha-blended drawing with 4 x 4 supersampled edges, and PNG output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace modsim {

// Colours are 0xAARRGGBB, as the host passes them.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The pixel as 0xAARRGGBB (the frame itself is opaque); 0 outside.
  std::uint32_t At(int x, int y) const;
  void Clear(std::uint32_t colour);
  // Blends `colour` over the pixel, its alpha scaled by `coverage` (0..1).
  void Blend(int x, int y, std::uint32_t colour, float coverage = 1.0f);
  // [left, right) x [top, bottom), clipped.
  void FillRect(int left, int top, int right, int bottom, std::uint32_t colour);
  // Fills the pixels of the box whose area lies `inside` (sampled 4 x 4 per pixel).
  void FillShape(float left, float top, float right, float bottom, std::uint32_t colour,
                 const std::function<bool(float, float)>& inside);
  void FillEllipse(float cx, float cy, float rx, float ry, std::uint32_t colour);
  void Ring(float cx, float cy, float rx, float ry, float thickness, std::uint32_t colour);
  void Line(float x0, float y0, float x1, float y1, float width, std::uint32_t colour);
  void Polygon(const std::vector<float>& xy, std::uint32_t colour);  // x0,y0,x1,y1,...
  // An RGBA picture (bytes R,G,B,A per pixel, rows top down) with its top-left at x, y.
  void Blit(int x, int y, int width, int height, const std::vector<std::uint8_t>& rgba);

  bool WritePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace modsim
