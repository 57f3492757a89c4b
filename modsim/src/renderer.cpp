// Painting the host's drawing calls.
#include "renderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

namespace modsim {
namespace {

// Paints the host's drawing calls onto one canvas, in the order they arrive, so later calls cover
// earlier ones. BeginFrame starts a frame by laying down the ground and emptying the lists of
// drawn pictures and texts, which the following calls refill with positions and sizes for the
// caller to check. Loaded pictures are kept by their value from PictureLoaded on and outlive the
// frame; Picture looks them up there. Figures, icons and windows are built from simple shapes,
// with hashes in place of random numbers, so the same calls give the same image.
constexpr int kIconSize = 32;
constexpr std::uint32_t kGround = 0xFF3A5A2C;
constexpr std::uint32_t kPath = 0xFF7A6A4A;
constexpr std::uint32_t kFriendlyCircle = 0xFF3CE05A;
constexpr std::uint32_t kHostileCircle = 0xFFE8323C;
// Alpha 0xD0 is 208 of 255, so about a fifth of the scene shows through a window.
constexpr std::uint32_t kWindowFill = 0xD0182028;
constexpr std::uint32_t kWindowEdge = 0xFFB89A5A;
constexpr std::uint32_t kTitleText = 0xFFF0DCA0;
constexpr std::uint32_t kSlotFill = 0xFF0E1216;
constexpr std::uint32_t kSlotEdge = 0xFF5A5040;
// Black at 160 of 255 darkens an icon but leaves it recognisable.
constexpr std::uint32_t kCooldownShade = 0xA0000000;
constexpr std::uint32_t kBlack = 0xFF000000;

// A deterministic pseudo-random value in [0, 1) for a grid point.
float Noise(int x, int y, unsigned seed) {
  // Unsigned arithmetic wraps on overflow, so large or negative grid points are well defined and
  // hash alike on both targets.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 16 bits and divides by 65536, so the largest result is 65535/65536, just below 1.
  return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

// Smoothly interpolated noise over cells of `cell` pixels.
float SmoothNoise(float x, float y, float cell, unsigned seed) {
  const float gx = x / cell, gy = y / cell;
  // floor, not truncation, keeps the cells even across zero: -0.5 belongs to cell -1 with fraction
  // 0.5.
  const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  const float fx = gx - ix, fy = gy - iy;
  // Eases the fraction so that the slope is zero at the cell borders and no creases show there:
  // 0.25 becomes 0.156, and 0.5 stays 0.5.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = Noise(ix, iy, seed) * (1 - sx) + Noise(ix + 1, iy, seed) * sx;
  const float bottom = Noise(ix, iy + 1, seed) * (1 - sx) + Noise(ix + 1, iy + 1, seed) * sx;
  return top * (1 - sy) + bottom * sy;
}

// Scales the three colour channels and keeps the alpha. A factor above 1 can overshoot, hence the
// clamp: 0xFF40C0E0 at 1.3 has blue 291, cut to 255, and gives 0xFF53F9FF.
std::uint32_t Shade(std::uint32_t colour, float factor) {
  std::uint32_t out = colour & 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float channel = ((colour >> shift) & 0xFF) * factor;
    out |= static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 255.0f)) << shift;
  }
  return out;
}

// Gives a at t = 0 and b at t = 1, opaque whatever their alphas. Unlike Shade it does not clamp,
// so t must lie within 0..1.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, float t) {
  std::uint32_t out = 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float channel = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    out |= static_cast<std::uint32_t>(channel) << shift;
  }
  return out;
}

// Tunic colours of the figures, chosen by the character's name.
std::uint32_t TunicOf(const std::string& name, std::int32_t kind) {
  static const std::uint32_t kTunics[] = {0xFF3C5A9A, 0xFF8A3A3A, 0xFF6A4A8A,
                                          0xFF3A7A6A, 0xFF9A7A3A, 0xFF4A6A8A};
  // Kinds other than 1 share one brown, whatever their name.
  if (kind != 1) return 0xFF6A5A3A;
  std::uint32_t h = 7;
  // Read as unsigned char, because plain char is signed on some targets and a non-ASCII name would
  // then get another tunic there. The name "A" gives 7 * 31 + 65 = 282, and 282 % 6 = 0 picks the
  // first colour.
  for (unsigned char c : name) h = h * 31 + c;
  return kTunics[h % (sizeof kTunics / sizeof kTunics[0])];
}

}  // namespace

Renderer::Renderer(int width, int height, Font font)
    : canvas_(width, height), font_(std::move(font)) {}

// Replaces the canvas, so what was painted is gone until the next BeginFrame; loaded pictures and
// notes stay.
void Renderer::Resize(int width, int height) {
  canvas_ = Canvas(width, height);
}

// Swapping empties the stored list, so a note is handed out once.
std::vector<std::string> Renderer::TakeNotes() {
  std::vector<std::string> notes;
  notes.swap(notes_);
  return notes;
}

// Records the box the text takes, not the pixels it inks: five characters give 35 x 12. Empty
// texts are skipped, as they could only raise pointless warnings.
void Renderer::NoteText(const std::string& text, int x, int y) {
  if (text.empty()) return;
  texts_drawn_.push_back({text, x, y, static_cast<int>(text.size()) * kCharAdvance, kLineHeight});
}

void Renderer::BeginFrame() {
  pictures_drawn_.clear();
  texts_drawn_.clear();
  // The ground is the same in every frame of a size, and painting it is most of a frame's
  // work: the last one painted is kept for the next frame of any renderer in the process.
  static std::mutex lock;
  // Starts at 0 x 0, which matches no real frame size, so the first frame is painted.
  static Canvas last_ground(0, 0);
  // Held through the painting as well, so another renderer waits and then copies a finished
  // ground.
  const std::lock_guard<std::mutex> hold(lock);
  if (last_ground.width() == canvas_.width() && last_ground.height() == canvas_.height()) {
    // Copies the pixels, so drawing on this frame leaves the kept ground unchanged.
    canvas_ = last_ground;
    return;
  }
  PaintGround();
  last_ground = canvas_;
}

// Opaque everywhere, so what the canvas held before does not show through.
void Renderer::PaintGround() {
  const int w = canvas_.width(), h = canvas_.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Broad patches 48 pixels wide plus fine grain of 9; the weights add up to 1, which keeps
      // grass within 0..1.
      const float grass = SmoothNoise(x, y, 48, 1) * 0.6f + SmoothNoise(x, y, 9, 2) * 0.4f;
      // The factor runs from 0.75 to 1.25, so the grass varies evenly around its base colour.
      std::uint32_t colour = Shade(kGround, 0.75f + 0.5f * grass);
      // A worn road across the map.
      const float road = std::fabs((y - h * 0.62f) - (x - w * 0.5f) * 0.18f +
                                   (SmoothNoise(x, 0, 90, 3) - 0.5f) * 40);
      if (road < 38) {
        // Blends the road's outer 10 pixels into the grass: full road up to 28 from the centre
        // line, half at 33, none at 38.
        const float edge = std::clamp((38 - road) / 10, 0.0f, 1.0f);
        colour = Mix(colour, Shade(kPath, 0.8f + 0.4f * SmoothNoise(x, y, 6, 4)), edge);
      }
      canvas_.Blend(x, y, colour);
    }
  }
  // A few stones and tufts, the same in every frame.
  for (int i = 0; i < 60; ++i) {
    // The second coordinate of Noise serves as a channel number: 0 for x, 1 for y, and higher ones
    // for sizes.
    const float x = Noise(i, 0, 7) * w, y = Noise(i, 1, 7) * h;
    // Of the 60 spots, 20 become stones and 40 become tufts.
    if (i % 3 == 0) {
      canvas_.FillEllipse(x, y, 4 + 5 * Noise(i, 2, 7), 2.5f + 3 * Noise(i, 3, 7), 0xFF6E6E66);
    } else {
      for (int blade = -2; blade <= 2; ++blade) {
        // Five blades from one root, their tips spread from -4 to +4 pixels and 6 to 9 pixels
        // high.
        canvas_.Line(x, y, x + blade * 2.0f, y - 6 - 3 * Noise(i, blade + 5, 7), 1.2f, 0xFF5C8A3A);
      }
    }
  }
}

// Paints from the ground up: circle or shadow, legs, tunic, arms, head, then the name, so each
// part covers the joins of the one before.
void Renderer::Nameplate(const hostsim::NameplateDrawing& drawing) {
  const float fx = drawing.foot_x, fy = drawing.foot_y;
  const float hx = drawing.head_x, hy = drawing.head_y;
  // The circle under the feet: friendly green or hostile red.
  if (drawing.circle == 1 || drawing.circle == 2) {
    const std::uint32_t ring = drawing.circle == 1 ? kFriendlyCircle : kHostileCircle;
    // Keeps the ring's colour but sets its alpha to a quarter, so the ground shows inside the
    // ring.
    canvas_.FillEllipse(fx, fy, 24, 9, (ring & 0x00FFFFFF) | 0x40000000);
    canvas_.Ring(fx, fy, 24, 9, 2.5f, ring);
  } else {
    canvas_.FillEllipse(fx, fy + 1, 14, 5, 0x50000000);  // shadow
  }
  // The figure between the head position and the feet.
  const float top = hy + 2;
  // At least 20 pixels, so the figure keeps its shape when the feet are close to the head position
  // or above it.
  const float body = std::max(fy - top, 20.0f);
  const std::uint32_t tunic = TunicOf(drawing.name, drawing.kind);
  // The proportions follow from the height. With the head at y 100 and the feet at 170, top is
  // 102, body 68, head_r 7.5, neck 117 and hip 145.5.
  const float head_r = body * 0.11f;
  const float neck = top + 2 * head_r;
  const float hip = neck + body * 0.42f;
  canvas_.Line(fx - 4, hip, fx - 5, fy - 1, 5, 0xFF2A2A30);
  canvas_.Line(fx + 4, hip, fx + 5, fy - 1, 5, 0xFF2A2A30);
  canvas_.Polygon({fx - 9, neck + 2, fx + 9, neck + 2, fx + 7, hip + 3, fx - 7, hip + 3}, tunic);
  canvas_.Line(fx - 9, neck + 4, fx - 12, hip, 4, Shade(tunic, 0.8f));
  canvas_.Line(fx + 9, neck + 4, fx + 12, hip, 4, Shade(tunic, 0.8f));
  // The head uses the head position's x while the body uses the feet's, so the two can differ
  // sideways.
  canvas_.FillEllipse(hx, top + head_r, head_r, head_r, 0xFFE0B890);
  // The name above the head, centred, in the colour the record held while drawing.
  const int width = static_cast<int>(drawing.name.size()) * kCharAdvance;
  // Must use the same position as the drawing below. Subtracting the line height puts the bottom
  // of the text line at the head position.
  NoteText(drawing.name, drawing.head_x - width / 2, drawing.head_y - kLineHeight);
  font_.DrawOutlined(canvas_, drawing.name, drawing.head_x - width / 2,
                     drawing.head_y - kLineHeight, drawing.name_colour, kBlack);
}

void Renderer::Text(const std::string& text, std::int32_t x, std::int32_t y, std::uint32_t colour,
                    bool with_outline, std::uint32_t outline) {
  NoteText(text, x, y);
  if (with_outline) {
    font_.DrawOutlined(canvas_, text, x, y, colour, outline);
  } else {
    font_.Draw(canvas_, text, x, y, colour);
  }
}

void Renderer::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, std::uint32_t colour) {
  canvas_.FillRect(left, top, right, bottom, colour);
}

void Renderer::PictureLoaded(std::uint32_t value, const std::string& file, std::uint32_t width,
                             std::uint32_t height) {
  int w = 0, h = 0, channels = 0;
  // The final 4 asks for RGBA whatever the file holds, which is the layout Blit reads.
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  char note[96];
  if (!pixels) {
    // snprintf cuts a long reason to fit the note.
    std::snprintf(note, sizeof note, "picture 0x%x: not loaded (%s)", static_cast<unsigned>(value),
                  stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    notes_.push_back(note);
    return;
  }
  Image image;
  image.width = w;
  image.height = h;
  // Copied into the image's own storage so that stb's buffer can be freed at once. The cast comes
  // first so that the size is not multiplied as int.
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  // Loading the same value again replaces the earlier picture.
  pictures_[value] = std::move(image);
  // The requested size appears just in this note; Picture draws at the size found in the file.
  std::snprintf(note, sizeof note, "picture 0x%x: loaded %dx%d (asked for %ux%u)",
                static_cast<unsigned>(value), w, h, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  notes_.push_back(note);
}

void Renderer::Picture(std::int32_t x, std::int32_t y, std::uint32_t value) {
  const auto found = pictures_.find(value);
  if (found == pictures_.end()) {
    // What the host shows for a picture it could not load: a marked empty square.
    pictures_drawn_.push_back({x, y, kIconSize, kIconSize});
    canvas_.FillRect(x, y, x + kIconSize, y + kIconSize, 0xFFFF00FF);
    // The offsets centre a 7 x 12 character in the 32-pixel square.
    font_.Draw(canvas_, "?", x + 13, y + 10, kBlack);
    return;
  }
  pictures_drawn_.push_back({x, y, found->second.width, found->second.height});
  canvas_.Blit(x, y, found->second.width, found->second.height, found->second.rgba);
}

// Three nested squares: an edge one pixel wide, a black line inside it, then the fill. The frame
// lies outside the given box, so a slot of 32 at x 100 covers 98 to 134.
void Renderer::Slot(int x, int y, int size) {
  canvas_.FillRect(x - 2, y - 2, x + size + 2, y + size + 2, kSlotEdge);
  canvas_.FillRect(x - 1, y - 1, x + size + 1, y + size + 1, 0xFF000000);
  canvas_.FillRect(x, y, x + size, y + size, kSlotFill);
}

// Draws one symbol per group of item types in a 32-pixel box whose top-left is x, y. The order of
// the tests matters where groups overlap.
void Renderer::ItemArt(float x, float y, std::uint16_t type) {
  const float cx = x + 16, cy = y + 16;
  if (type >= 1 && type <= 10) {  // weapons: a sword
    canvas_.Line(x + 7, y + 25, x + 26, y + 6, 4, 0xFFD8DCE4);
    canvas_.Line(x + 9, y + 23, x + 25, y + 7, 1.2f, 0xFFFFFFFF);
    canvas_.Line(x + 6, y + 18, x + 14, y + 26, 3, 0xFFC09030);
    canvas_.Line(x + 4, y + 28, x + 9, y + 23, 3, 0xFF6A4020);
  } else if (type == 25) {  // titles: a medal on a ribbon
    // Type 25 has to be caught here, because the armour range below also contains it.
    canvas_.Polygon({x + 10, y + 3, x + 16, y + 3, x + 19, y + 15, x + 13, y + 15}, 0xFF3050C0);
    canvas_.Polygon({x + 16, y + 3, x + 22, y + 3, x + 19, y + 15, x + 13, y + 15}, 0xFFC03040);
    canvas_.FillEllipse(cx, cy + 5, 8, 8, 0xFFE0B030);
    canvas_.FillEllipse(cx, cy + 5, 5, 5, 0xFFF8D860);
  } else if ((type >= 11 && type <= 27) || type == 88) {  // armour: a shield
    canvas_.Polygon({x + 6, y + 5, x + 26, y + 5, x + 26, y + 16, cx, y + 29, x + 6, y + 16},
                    0xFF8A98A8);
    canvas_.Polygon({x + 9, y + 8, x + 23, y + 8, x + 23, y + 16, cx, y + 25, x + 9, y + 16},
                    0xFF3A5AA0);
    canvas_.Line(cx, y + 9, cx, y + 24, 2, 0xFFE0C060);
  } else if (type == 49 || type == 50) {  // gems
    const std::uint32_t gem = type == 49 ? 0xFF40C0E0 : 0xFFE04080;
    canvas_.Polygon({cx, y + 4, x + 27, cy, cx, y + 28, x + 5, cy}, gem);
    // A lighter upper right quarter makes the gem look cut.
    canvas_.Polygon({cx, y + 4, x + 27, cy, cx, cy}, Shade(gem, 1.3f));
  } else if (type == 59) {  // an orb
    canvas_.FillEllipse(cx, cy, 11, 11, 0xFF7040C0);
    canvas_.FillEllipse(cx - 3, cy - 4, 4, 3, 0xC0FFFFFF);
  } else if (type >= 81 && type <= 84) {  // accessories: a ring
    canvas_.Ring(cx, cy + 2, 10, 10, 3.5f, 0xFFE0B030);
    canvas_.FillEllipse(cx, y + 7, 4, 4, 0xFFE03040);
  } else {  // anything else: a pouch
    canvas_.FillEllipse(cx, cy + 4, 10, 9, 0xFF8A6038);
    canvas_.Polygon({x + 11, y + 6, x + 21, y + 6, x + 19, y + 13, x + 13, y + 13}, 0xFF7A5030);
  }
}

void Renderer::ItemIcon(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::uint32_t, std::uint16_t item_type) {
  // The slot is square, with the longer side of the box as its size.
  Slot(x, y, std::max(width, height));
  // The symbol keeps its 32 pixels and is centred in the box: 48 x 48 shifts it by 8, and 24 x 24
  // by -4, so it sticks out.
  ItemArt(x + (width - kIconSize) / 2.0f, y + (height - kIconSize) / 2.0f, item_type);
}

void Renderer::UiCell(std::int32_t x, std::int32_t y, const std::string&) {
  Slot(x, y, kIconSize);
  // A skill symbol: a bolt on a glow, its hue by position so neighbouring cells differ.
  static const std::uint32_t kHues[] = {0xFF2060C0, 0xFFC04020, 0xFF20A060, 0xFF8040C0};
  // Cells 32 pixels apart step through the four hues: x 64 takes index 2. The cast keeps the index
  // in range left of the screen, where x -40 gives 3.
  const std::uint32_t hue = kHues[static_cast<unsigned>(x / kIconSize) % 4];
  canvas_.FillEllipse(x + 16.0f, y + 16.0f, 14, 14, hue);
  canvas_.FillEllipse(x + 16.0f, y + 16.0f, 9, 9, Shade(hue, 1.5f));
  canvas_.Polygon({x + 18.0f, y + 4.0f, x + 9.0f, y + 18.0f, x + 15.0f, y + 18.0f, x + 13.0f,
                   y + 28.0f, x + 23.0f, y + 13.0f, x + 17.0f, y + 13.0f},
                  0xFFFFF0A0);
}

// Shades the whole cell however much time is left. It darkens what is already painted, so it has
// to follow the icon.
void Renderer::SkillCooldown(std::int32_t x, std::int32_t y, float first_time, float second_time) {
  if (first_time - second_time <= 0) return;  // ready: nothing to show
  canvas_.FillRect(x, y, x + kIconSize, y + kIconSize, kCooldownShade);
}

void Renderer::Window(const hostsim::FormDrawing& form) {
  const hostsim::Placement& p = form.place;
  canvas_.FillRect(p.x, p.y, p.x + p.width, p.y + p.height, kWindowFill);
  canvas_.FillRect(p.x, p.y, p.x + p.width, p.y + 1, kWindowEdge);
  canvas_.FillRect(p.x, p.y + p.height - 1, p.x + p.width, p.y + p.height, kWindowEdge);
  canvas_.FillRect(p.x, p.y, p.x + 1, p.y + p.height, kWindowEdge);
  canvas_.FillRect(p.x + p.width - 1, p.y, p.x + p.width, p.y + p.height, kWindowEdge);
  // A form without a title has no title bar.
  if (form.title.empty()) return;
  // The bar is 16 pixels high and stays inside the one-pixel edge.
  canvas_.FillRect(p.x + 1, p.y + 1, p.x + p.width - 1, p.y + 17, 0xC0403020);
  // Window titles are not passed to NoteText, so texts_drawn() does not contain them.
  font_.DrawOutlined(canvas_, form.title, p.x + 6, p.y + 3, kTitleText, kBlack);
}

void Renderer::Minimap(const hostsim::FormDrawing& form) {
  const hostsim::Placement& p = form.place;
  // Leaves 4 pixels for the rim. A form of 200 x 220 gets r 96 with its centre 100 from the left
  // and the top, so the disc sits at the upper end.
  const float r = std::min(p.width, p.height) / 2.0f - 4;
  const float cx = p.x + p.width / 2.0f, cy = p.y + r + 4;
  canvas_.FillEllipse(cx, cy, r + 4, r + 4, kWindowEdge);
  for (int y = static_cast<int>(cy - r); y <= cy + r; ++y) {
    for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
      // Measured from the pixel's centre, which keeps the disc symmetrical.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy > r * r) continue;
      // Coordinates are tripled, so the patches of land are about 13 pixels wide on the map. They
      // depend on the screen position, so moving the form changes the pattern.
      const float land = SmoothNoise(x * 3.0f, y * 3.0f, 40, 9);
      canvas_.Blend(x, y, land > 0.55f ? 0xFF5A7A44 : (land > 0.35f ? 0xFF46663A : 0xFF2E5A78));
    }
  }
  // A white arrow pointing up marks the middle.
  canvas_.Polygon({cx, cy - 6, cx + 4, cy + 4, cx, cy + 2, cx - 4, cy + 4}, 0xFFFFFFFF);
}

// Centres the caption by its measured width. One wider than its element starts left of it: 10
// characters in a box of 50 begin at -10.
void Renderer::Element(const hostsim::ElementDrawing& element) {
  const hostsim::Placement& p = element.place;
  const int width = static_cast<int>(element.caption.size()) * kCharAdvance;
  const int x = p.x + (p.width - width) / 2;
  const int y = p.y + (p.height - kLineHeight) / 2;
  NoteText(element.caption, x, y);
  // rfind from position 0 can match just at the start, so this tests for the prefix.
  if (element.name.rfind("btn", 0) == 0) {  // buttons: a raised box around the caption
    canvas_.FillRect(p.x, p.y, p.x + p.width, p.y + p.height, kWindowEdge);
    canvas_.FillRect(p.x + 1, p.y + 1, p.x + p.width - 1, p.y + p.height - 1, 0xFF5A4028);
    font_.DrawOutlined(canvas_, element.caption, x, y, 0xFFFFF0C8, kBlack);
    return;
  }
  // Other elements get a dark translucent backing so that the caption stays readable over the
  // scene.
  canvas_.FillRect(p.x, p.y, p.x + p.width, p.y + p.height, 0xB0000000);
  font_.DrawOutlined(canvas_, element.caption, x, y, 0xFFFFFFFF, kBlack);
}

// Paints the forms in list order, so later ones lie on top where they overlap.
void Renderer::Interface(const std::vector<hostsim::FormDrawing>& forms) {
  for (const hostsim::FormDrawing& form : forms) {
    if (form.name == "frmMinimap") {
      Minimap(form);
    } else {
      Window(form);
    }
    // Elements follow their own form's background, which would otherwise cover them, and come
    // before the next form.
    for (const hostsim::ElementDrawing& element : form.elements) Element(element);
  }
}

}  // namespace modsim
