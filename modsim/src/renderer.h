// The frame sink modsim installs in the simulator: it paints what the host's drawing routines
// draw into a Canvas, in call order, with a game-like look (a ground, character figures under
// their nameplates, interface windows, item and skill slots).
#pragma once

#include <hostsim/frame_sink.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "font.h"

namespace modsim {

// Where a picture was drawn, and its size; (0, 0) is the frame's top-left.
struct PicturePlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where a text was drawn: its top-left and its size in the host font's measure (what the
// simulator's MeasureText reports), which the mods also place it by.
struct TextPlace {
  std::string text;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class Renderer : public hostsim::FrameSink {
 public:
  Renderer(int width, int height, Font font);

  Canvas& canvas() { return canvas_; }
  void Resize(int width, int height);
  // A new frame: the ground of the map, nothing else.
  void BeginFrame();
  // Notes of the pictures LoadPicture asked for ("loaded 32x32 from ..." or why not), for the log.
  std::vector<std::string> TakeNotes();
  // The pictures DrawPicture drew since the frame began, in drawing order.
  const std::vector<PicturePlace>& pictures_drawn() const { return pictures_drawn_; }
  // The texts drawn since the frame began (names, captions, the mods' texts), in drawing order.
  const std::vector<TextPlace>& texts_drawn() const { return texts_drawn_; }

  void Nameplate(const hostsim::NameplateDrawing& drawing) override;
  void Text(const std::string& text, std::int32_t x, std::int32_t y, std::uint32_t colour,
            bool with_outline, std::uint32_t outline) override;
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::uint32_t colour) override;
  void PictureLoaded(std::uint32_t value, const std::string& file, std::uint32_t width,
                     std::uint32_t height) override;
  void Picture(std::int32_t x, std::int32_t y, std::uint32_t value) override;
  void ItemIcon(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                std::uint32_t item_id, std::uint16_t item_type) override;
  void UiCell(std::int32_t x, std::int32_t y, const std::string& form) override;
  void SkillCooldown(std::int32_t x, std::int32_t y, float first_time, float second_time) override;
  void Interface(const std::vector<hostsim::FormDrawing>& forms) override;

 private:
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };

  void Window(const hostsim::FormDrawing& form);
  void Minimap(const hostsim::FormDrawing& form);
  void Element(const hostsim::ElementDrawing& element);
  void Slot(int x, int y, int size);
  void ItemArt(float x, float y, std::uint16_t type);
  void NoteText(const std::string& text, int x, int y);
  void PaintGround();

  Canvas canvas_;
  Font font_;
  std::map<std::uint32_t, Image> pictures_;
  std::vector<std::string> notes_;
  std::vector<PicturePlace> pictures_drawn_;
  std::vector<TextPlace> texts_drawn_;
};

}  // namespace modsim
