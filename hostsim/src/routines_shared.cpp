// Host routines that several mods use: the nameplate, item lookup, text and overlay drawing.
#include <cstring>

#include "frame_sink_internal.h"
#include "hostsim/addresses.h"
#include "hostsim/controls.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {

// Serves the nameplate, item lookup, text, picture and rectangle calls that draw or measure for
// the mods. The drawing routines first record the call and then pass it to the current frame sink,
// if any, so events do not depend on a sink. Answers such as the shown flag, measured sizes and
// item records come from State(), and some are also written into the caller's memory.
void SIM_THISCALL DrawNameplate(void* nameplate, const float* position) {
  namespace np = off::nameplate;
  // The host draws with the colour in the record at this moment; hooks that prepare the
  // drawing write it before calling through.
  const std::uint32_t colour = Get<std::uint32_t>(nameplate, np::kNameColour);
  const std::uint32_t character = Get<std::uint32_t>(nameplate, np::kCharacter);
  const std::uint8_t shown = State().nameplate_shown;
  // Written into the record before any early return, so the field is up to date even when nothing
  // is drawn.
  Set<std::uint8_t>(nameplate, np::kShown, shown);
  Record({Routine::kDrawNameplate,
          Word(nameplate),
          {Word(position)},
          {},
          {colour, character, FloatBits(position[0]), FloatBits(position[1]),
           FloatBits(position[2]), shown}});
  FrameSink* sink = CurrentFrameSink();
  // The call is already recorded here, so only the drawing is skipped. The character test also
  // protects the reads below, which use the field as an address.
  if (!sink || !shown || !character) return;
  namespace ch = off::character;
  const void* record = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(character));
  const void* height_source = Get<const void*>(record, ch::kHeightSource);
  // Without a height source the height is 0, and the head point falls on the foot point.
  const float height = height_source ? Get<float>(height_source, ch::kHeight) : 0.0f;
  // The four zeros are the foot and head coordinates, which the two ProjectPoint calls fill in.
  NameplateDrawing drawing{CharacterName(record),
                           colour,
                           Get<std::int32_t>(record, ch::kCircle),
                           Get<std::int32_t>(record, ch::kKind),
                           0,
                           0,
                           0,
                           0};
  ProjectPoint(position[0], position[1], position[2], &drawing.foot_x, &drawing.foot_y);
  // ProjectPoint subtracts z from the screen y, so a greater z lies higher up: with z 10 and
  // height 20, head_y is 20 less than foot_y.
  ProjectPoint(position[0], position[1], position[2] + height, &drawing.head_x, &drawing.head_y);
  sink->Nameplate(drawing);
}

void* SIM_CDECL FindItemRecord(std::uint32_t item_id) {
  const auto& items = State().items;
  const auto found = items.find(item_id);
  void* record = found == items.end() ? nullptr : found->second;
  Record({Routine::kFindItemRecord, 0, {item_id}, {}, {Word(record)}});
  return record;
}

int SIM_THISCALL WriteText(void* renderer, const char* text, std::int32_t x, std::int32_t y,
                           std::uint32_t colour, std::uint32_t second_colour) {
  Record({Routine::kWriteText,
          Word(renderer),
          {Word(text), Word(x), Word(y), colour, second_colour},
          TextOrEmpty(text),
          {}});
  if (FrameSink* sink = CurrentFrameSink()) {
    // The true marks the second colour as given; WriteTextPlain passes false and 0 instead.
    sink->Text(TextOrEmpty(text), x, y, colour, true, second_colour);
  }
  // The length is in bytes up to the terminator, and a null text counts as 0.
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

int SIM_THISCALL WriteTextPlain(void* renderer, const char* text, std::int32_t x, std::int32_t y,
                                std::uint32_t colour) {
  Record({Routine::kWriteTextPlain,
          Word(renderer),
          {Word(text), Word(x), Word(y), colour},
          TextOrEmpty(text),
          {}});
  if (FrameSink* sink = CurrentFrameSink()) sink->Text(TextOrEmpty(text), x, y, colour, false, 0);
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// The size comes from the byte count of the text unless SetMeasuredSize stored one for exactly
// this text. The scale is recorded but does not change the result.
int SIM_THISCALL MeasureText(void* font, const char* text, std::int32_t* size, float scale) {
  const std::string measured = TextOrEmpty(text);
  const auto& overrides = State().measured_sizes;
  const auto found = overrides.find(measured);
  // A text of 4 bytes is 4 * kMeasureCharWidth wide; the height is the same for every text without
  // a stored size.
  std::int32_t width = static_cast<std::int32_t>(measured.size()) * kMeasureCharWidth;
  std::int32_t height = kMeasureHeight;
  if (found != overrides.end()) {
    width = found->second.first;
    height = found->second.second;
  }
  // Read before size is overwritten, so the event also shows what the caller's buffer held; a null
  // size gives 0 for both.
  const std::uint32_t before_width = size ? Word(size[0]) : 0;
  const std::uint32_t before_height = size ? Word(size[1]) : 0;
  if (size) {
    size[0] = width;
    size[1] = height;
  }
  Record({Routine::kMeasureText,
          Word(font),
          {Word(text), Word(size), FloatBits(scale)},
          measured,
          {Word(width), Word(height), before_width, before_height}});
  return 1;
}

int SIM_THISCALL DrawPicture(void* overlay, std::int32_t x, std::int32_t y, std::uint32_t picture) {
  std::string path;
  // The loop runs to the end, so the last picture with this value would win. An unknown value
  // leaves the path empty but is still recorded and drawn.
  for (const auto& loaded : State().pictures) {
    if (loaded.value == picture) path = loaded.path;
  }
  Record({Routine::kDrawPicture, Word(overlay), {Word(x), Word(y), picture}, path, {}});
  if (FrameSink* sink = CurrentFrameSink()) sink->Picture(x, y, picture);
  return 1;
}

// The last two coordinates are the right and bottom edges, not a width and height, and are passed
// on as given.
int SIM_THISCALL FillRectangle(void* overlay, std::int32_t left, std::int32_t top,
                               std::int32_t right, std::int32_t bottom, std::uint32_t colour) {
  Record({Routine::kFillRectangle,
          Word(overlay),
          {Word(left), Word(top), Word(right), Word(bottom), colour},
          {},
          {}});
  if (FrameSink* sink = CurrentFrameSink()) sink->Rectangle(left, top, right, bottom, colour);
  return 1;
}

}  // namespace hostsim::sim
