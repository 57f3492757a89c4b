// What the preview scene puts where, and the written PNG decoded, for the tests that read the
// settings preview's picture.
#pragma once

#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace preview_picture {

constexpr std::uint32_t kDefaultEnemyColour = 0xFFFF0000;
constexpr std::uint32_t kHostileCircle = 0xFFE8323C;
constexpr std::uint32_t kFriendlyCircle = 0xFF3CE05A;
constexpr std::uint32_t kWarningFill = 0xFFFFD200;  // the warning picture's yellow

// Name boxes in the scene: the host centres a name of n characters (7 pixels each) on the
// head's projection, in the 12 rows above it. Heads: Morana (1090, 440), Zmey (1190, 520),
// Borislav (830, 510).
struct Box {
  int left, top, right, bottom;
};
constexpr Box kMoranaName = {1090 - 21, 428, 1090 + 21, 440};
constexpr Box kZmeyName = {1190 - 14, 508, 1190 + 14, 520};
constexpr Box kBorislavName = {830 - 28, 498, 830 + 28, 510};

// A decoded PNG as 0xAARRGGBB pixels.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool BoxHas(const Box& box, std::uint32_t colour) const {
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        if (At(x, y) == colour) return true;
      }
    }
    return false;
  }
};

inline Picture Decode(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  stbi_uc* rgba = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 4);
  if (!rgba) return picture;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  for (std::size_t i = 0; i < count; ++i) {
    const stbi_uc* p = rgba + 4 * i;
    picture.pixels.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                             std::uint32_t{p[1]} << 8 | p[2]);
  }
  stbi_image_free(rgba);
  return picture;
}

}  // namespace preview_picture
