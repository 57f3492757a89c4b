// What the host's drawing routines put on the screen. With no sink installed (the default) the
// routines only record their events, as they always have; with one, every drawing routine also
// hands the sink what it draws, in call order, so a renderer can paint the frame. The sink is
// told what the host read at the moment of drawing (the name colour in the Nameplate, the
// circle SetCharacterCircle left on the character, the label captions), never what a test
// intended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// One Nameplate as DrawNameplate draws it.
struct NameplateDrawing {
  std::string name;           // the character's display name ("" when none was given)
  std::uint32_t name_colour;  // Nameplate+56 at the moment of drawing
  std::int32_t circle;        // 0 none, 1 friendly, 2 hostile (as SetCharacterCircle left it)
  std::int32_t kind;          // CharacterRecord kind; 1 = player character
  std::int32_t foot_x;        // the position projected to the screen
  std::int32_t foot_y;
  std::int32_t head_x;  // the position raised by the character's height, projected
  std::int32_t head_y;
};

// A screen rectangle of an interface form or element (simulator bookkeeping: where the host
// draws it).
struct Placement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One element of a form as the host's interface pass draws it: its caption at that moment.
struct ElementDrawing {
  std::string name;
  std::string caption;
  Placement place;  // absolute screen position
};

struct FormDrawing {
  std::string name;
  std::string title;
  Placement place;
  std::vector<ElementDrawing> elements;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // DrawNameplate, when the host shows the nameplate (the value it writes at +73 is non-zero).
  virtual void Nameplate(const NameplateDrawing& drawing) = 0;
  // WriteText (with_outline, in `outline`) and WriteTextPlain: text with its top-left at (x, y).
  virtual void Text(const std::string& text, std::int32_t x, std::int32_t y, std::uint32_t colour,
                    bool with_outline, std::uint32_t outline) = 0;
  // FillRectangle: [left, right) x [top, bottom).
  virtual void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, std::uint32_t colour) = 0;
  // LoadPicture gave a Picture the value `value`; `file` is the path resolved against the game
  // folder (SetGameFolder), `width` and `height` as LoadPicture was given them.
  virtual void PictureLoaded(std::uint32_t value, const std::string& file, std::uint32_t width,
                             std::uint32_t height) = 0;
  // DrawPicture with a picture value (one LoadPicture gave, or any other).
  virtual void Picture(std::int32_t x, std::int32_t y, std::uint32_t value) = 0;
  // DrawItemIcon (a 32 x 32 box at x, y) and DrawItemIconInBox: the icon of an item id, whose
  // ItemRecord type the host looked up (0 when the item is unknown).
  virtual void ItemIcon(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::uint32_t item_id, std::uint16_t item_type) = 0;
  // DrawUiCell: a cell of the form named `form` ("" when it belongs to none).
  virtual void UiCell(std::int32_t x, std::int32_t y, const std::string& form) = 0;
  // DrawSkillCooldown: the cooldown display, with the two times it holds.
  virtual void SkillCooldown(std::int32_t x, std::int32_t y, float first_time,
                             float second_time) = 0;
  // RenderFrame: the host's interface pass, every placed form in creation order.
  virtual void Interface(const std::vector<FormDrawing>& forms) = 0;
};

// Installs the sink (null: none). Reset does not remove it.
void SetFrameSink(FrameSink* sink);
FrameSink* CurrentFrameSink();

// The display name DrawNameplate hands the sink for a character (kept until Reset).
void SetCharacterName(const void* character, const std::string& name);
// Where the interface pass draws a form or one of its elements (kept until Reset). An element
// is placed relative to its form's top-left. Only placed forms and elements are drawn.
void PlaceForm(const void* form, const Placement& place, const std::string& title = {});
void PlaceElement(const void* element, const void* form, const Placement& place);

// The folder that LoadPicture's relative paths are resolved against (default ".").
void SetGameFolder(const std::string& folder);
// `path` as LoadPicture resolves it: joined to the game folder, with the host's backslashes
// turned into the platform's separator.
std::string ResolveGamePath(const std::string& path);

}  // namespace hostsim
