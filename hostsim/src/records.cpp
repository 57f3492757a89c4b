// Builders of host records as raw byte blocks.
#include "hostsim/records.h"

#include <algorithm>

#include "hostsim/addresses.h"
#include "state.h"

namespace hostsim {

// Builds host records as zeroed blocks and fills their fields by offset, so a field left unset
// reads as zero. NewBlock keeps every block in State(), which owns it; callers get plain pointers
// and must not free them. Several builders also enter the record in a State() table under its id
// or name, which is what makes it findable. Text fields are fixed-size, and reading one stops at
// the terminator or at the field's capacity.
std::string GetText(const void* record, std::size_t offset, std::size_t capacity) {
  const char* text = static_cast<const char*>(record) + offset;
  return std::string(text, strnlen(text, capacity));
}

// Cuts text that does not fit and always terminates it: Sword in a field of 4 bytes is stored as
// Swo. The capacity must be at least 1, since capacity - 1 would wrap at 0.
void SetText(void* record, std::size_t offset, const std::string& text, std::size_t capacity) {
  const std::size_t length = std::min(text.size(), capacity - 1);
  char* target = static_cast<char*>(record) + offset;
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

void* NewBlock(std::size_t size) {
  auto block = std::make_unique<std::uint8_t[]>(size);
  std::fill_n(block.get(), size, 0);
  // Taken before the move empties block. The address stays valid as the list grows, because only
  // the unique_ptrs move.
  void* address = block.get();
  State().blocks.push_back(std::move(block));
  return address;
}

void* NewCharacter(const CharacterSpec& wanted) {
  namespace ch = off::character;
  void* record = NewBlock(ch::kSize);
  // The height lives in a second block, and the record holds just a pointer to it.
  void* height_source = NewBlock(ch::kHeightSourceSize);
  Set<float>(height_source, ch::kHeight, wanted.height);
  Set<void*>(record, ch::kHeightSource, height_source);
  Set<std::int32_t>(record, ch::kGroup1252, wanted.group1252);
  Set<std::int32_t>(record, ch::kGroup1320, wanted.group1320);
  Set<std::uint8_t>(record, ch::kFlags, wanted.flags);
  Set<std::int32_t>(record, ch::kRuleEnabled, wanted.rule_enabled);
  Set<std::uint16_t>(record, ch::kTitleItem, wanted.title_item);
  Set<std::int32_t>(record, ch::kGroup3228, wanted.group3228);
  Set<std::int32_t>(record, ch::kKind, wanted.kind);
  Set<std::int32_t>(record, ch::kId, wanted.id);
  Set<std::uint8_t>(record, ch::kQueryFlag, wanted.query_flag);
  // A later character with the same id takes over the lookup entry. Without in_lookup the record
  // exists but is not entered under its id.
  if (wanted.in_lookup) State().characters[wanted.id] = record;
  // The name is kept outside the record, keyed by its address, in the table that SetCharacterName
  // also writes.
  if (!wanted.name.empty()) State().character_names[record] = wanted.name;
  return record;
}

std::int32_t CharacterCircle(const void* character) {
  return Get<std::int32_t>(character, off::character::kCircle);
}

void* NewNameplate(void* character, std::uint32_t name_colour) {
  namespace np = off::nameplate;
  void* record = NewBlock(np::kSize);
  Set<void*>(record, np::kCharacter, character);
  Set<std::uint32_t>(record, np::kNameColour, name_colour);
  return record;
}

void* NewItem(const ItemSpec& wanted) {
  namespace it = off::item;
  void* record = NewBlock(it::kSize);
  SetText(record, it::kTitleColour, wanted.title_colour, it::kTitleColourCapacity);
  SetText(record, it::kNameColour, wanted.name_colour, it::kNameColourCapacity);
  Set<std::uint16_t>(record, it::kType, wanted.type);
  SetText(record, it::kTitle, wanted.title, it::kTitleCapacity);
  // An item that is not findable is still a full record; it can be used through the returned
  // pointer.
  if (wanted.findable) State().items[wanted.id] = record;
  return record;
}

void* NewForm(const std::string& name, bool findable) {
  void* form = NewBlock(off::ui::kSize);
  SetText(form, off::ui::kName, name, off::ui::kNameCapacity);
  if (findable) State().forms[name] = form;
  return form;
}

// Elements are entered per form, so two forms can each have one of the same name, while a repeat
// within one form replaces the entry. With a null form nothing is entered.
void* NewElement(const std::string& name, void* form) {
  void* element = NewBlock(off::ui::kSize);
  SetText(element, off::ui::kName, name, off::ui::kNameCapacity);
  if (form) State().form_elements[form][name] = element;
  return element;
}

std::string ElementCaption(const void* element) {
  return GetText(element, off::ui::kCaption, off::ui::kCaptionCapacity);
}

// The form is reached in two steps, from cell to owner to form. With no_owner the form argument is
// ignored and the owner pointer stays null from the zeroed block.
void* NewUiCell(void* form, bool no_owner) {
  void* cell = NewBlock(off::ui_cell::kSize);
  if (no_owner) return cell;
  void* owner = NewBlock(off::cell_owner::kSize);
  Set<void*>(owner, off::cell_owner::kForm, form);
  Set<void*>(cell, off::ui_cell::kOwner, owner);
  return cell;
}

void* NewSkillCooldown(float first_time, float second_time) {
  namespace sc = off::skill_cooldown;
  void* record = NewBlock(sc::kSize);
  Set<float>(record, sc::kFirstTime, first_time);
  Set<float>(record, sc::kSecondTime, second_time);
  return record;
}

void* NewItemIcon(const ItemIconSpec& wanted) {
  namespace ic = off::item_icon;
  void* icon = NewBlock(ic::kSize);
  Set<std::uint16_t>(icon, ic::kItemId, wanted.item_id);
  Set<std::uint16_t>(icon, ic::kGate, wanted.gate);
  Set<std::uint16_t>(icon, ic::kMarker, wanted.marker);
  Set<std::uint16_t>(icon, ic::kLevel, wanted.level);
  Set<std::uint32_t>(icon, ic::kParam, wanted.param);
  // Each part has its own offset in kParts, so the five need not lie side by side.
  for (int i = 0; i < 5; ++i) Set<std::uint16_t>(icon, ic::kParts[i], wanted.parts[i]);
  return icon;
}

// Always entered under value, so a second call with the same value replaces the first record in
// the table.
void* NewItemParam(std::uint32_t value, std::int32_t plus) {
  void* record = NewBlock(off::item_param::kSize);
  Set<std::int32_t>(record, off::item_param::kPlus, plus);
  State().item_params[value] = record;
  return record;
}

void* NewMapInfo(const std::string& name) {
  void* info = NewBlock(off::map_info::kSize);
  // The record stores a pointer, so the name gets its own block and does not depend on the
  // argument's lifetime. The extra byte holds the terminator.
  char* copy = static_cast<char*>(NewBlock(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  Set<char*>(info, off::map_info::kName, copy);
  return info;
}

void* NewPicture() {
  return NewBlock(off::picture::kSize);
}

void* NewServerMessage(const std::vector<std::uint32_t>& own,
                       const std::vector<std::uint32_t>& following) {
  namespace msg = off::server_message;
  const std::size_t count = own.size() + following.size();
  // One word more than needed leaves a zero after the last value and gives an empty message a
  // valid block. For own {1,2} and following {3} it holds 1, 2, 3, 0.
  auto* values = static_cast<std::uint32_t*>(NewBlock(4 * (count + 1)));
  std::copy(own.begin(), own.end(), values);
  std::copy(following.begin(), following.end(), values + own.size());
  void* message = NewBlock(msg::kSize);
  Set<std::uint32_t*>(message, msg::kValues, values);
  Set<std::uint32_t>(message, msg::kCount, static_cast<std::uint32_t>(count));
  Set<std::uint32_t>(message, msg::kCursor, 0);
  // Marks where the message's own values end: in that example the count is 3 and the own count 2,
  // so reading on from cursor 2 enters the following values.
  Set<std::uint32_t>(message, msg::kOwnCount, static_cast<std::uint32_t>(own.size()));
  return message;
}

std::uint32_t MessageCursor(const void* message) {
  return Get<std::uint32_t>(message, off::server_message::kCursor);
}

}  // namespace hostsim
