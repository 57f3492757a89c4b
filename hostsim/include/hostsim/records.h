// Builders for host records: raw, zero-filled byte blocks with fields at the offsets of
// hostsim/addresses.h. The simulator owns every block; Reset frees them all, so a test builds
// its records after the fixture's Reset and must not keep pointers across tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace hostsim {

// Unaligned-safe field access on any host record or object.
template <class T>
T Get(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(record) + offset, sizeof value);
  return value;
}
template <class T>
void Set(void* record, std::size_t offset, T value) {
  std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}
// Inline NUL-terminated text at an offset (reading stops at `capacity`).
std::string GetText(const void* record, std::size_t offset, std::size_t capacity);
// Writes text and its NUL; the text is cut to capacity - 1.
void SetText(void* record, std::size_t offset, const std::string& text, std::size_t capacity);

// A zero-filled block of `size` bytes owned by the simulator (freed by Reset).
void* NewBlock(std::size_t size);

struct CharacterSpec {
  std::int32_t id = 0;
  std::int32_t kind = 1;  // 1 = player character
  std::int32_t group3228 = 0;
  std::int32_t group1252 = 0;
  std::int32_t group1320 = 0;
  std::int32_t rule_enabled = 1;  // @1376
  std::uint8_t flags = 0x02;      // @1333; bit 0x02 set = no extra raise for mod_power
  std::uint16_t title_item = 0;   // @2398
  float height = 0.0f;            // float @268 of the object @1044
  std::uint8_t query_flag = 0;    // what QueryCharacterFlag answers
  bool in_lookup = true;          // FindCharacterById finds it by `id`
  std::string name = {};          // display name handed to a frame sink (hostsim/frame_sink.h)
};
// A CharacterRecord with its height source object. With in_lookup, registered with the
// CharacterLookup under `id` (a later one with the same id replaces it).
void* NewCharacter(const CharacterSpec& wanted);
// The circle last set by SetCharacterCircle on the record (0 = none yet).
std::int32_t CharacterCircle(const void* character);

// A Nameplate of `character` (may be null) with the name colour at +56.
void* NewNameplate(void* character, std::uint32_t name_colour = 0xFFFFFFFF);

struct ItemSpec {
  std::uint32_t id = 0;
  std::uint16_t type = 0;
  std::string title_colour = {};  // @228, hex digits as the item data holds them
  std::string name_colour = {};   // @247
  std::string title = {};         // @600
  bool findable = true;           // FindItemRecord returns it for `id`
};
void* NewItem(const ItemSpec& wanted);

// UiForm registered with the FormManager (FindForm finds it by name) when findable.
void* NewForm(const std::string& name, bool findable = true);
// UiElement; with a form, FindFormElement on that form finds it by name.
void* NewElement(const std::string& name, void* form = nullptr);
// The caption SetLabelCaption last gave the element ("" if none).
std::string ElementCaption(const void* element);

// UiCell whose owner @12 is an object whose form @128 is `form`. With no_owner the cell has a
// null owner; with a null form the owner's form pointer is null.
void* NewUiCell(void* form, bool no_owner = false);

void* NewSkillCooldown(float first_time, float second_time);

struct ItemIconSpec {
  std::uint16_t item_id = 0;
  std::uint16_t gate = 0;                    // @62
  std::uint16_t marker = 0;                  // @66
  std::uint16_t level = 0;                   // @70
  std::uint32_t param = 0;                   // @74, unaligned
  std::uint16_t parts[5] = {0, 0, 0, 0, 0};  // @84, 88, 92, 96, 100
};
void* NewItemIcon(const ItemIconSpec& wanted);

// ItemParamRecord with the plus value @8, found by FindItemParamRecord for `value`.
void* NewItemParam(std::uint32_t value, std::int32_t plus);

// MapInfo whose name pointer @4 points to a copy of `name`.
void* NewMapInfo(const std::string& name);

// A 20-byte Picture block, all zero.
void* NewPicture();

// ServerMessage: the handler first reads `own` (its own fields), then whatever follows is
// for its callers (e.g. mod_power's id, power, colour).
void* NewServerMessage(const std::vector<std::uint32_t>& own,
                       const std::vector<std::uint32_t>& following);
// Index of the next value ReadMessageInt32 would return.
std::uint32_t MessageCursor(const void* message);

}  // namespace hostsim
