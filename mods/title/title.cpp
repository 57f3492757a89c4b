// mod_title: title items (item type 25) supply their own title text and colour, and player
// names are coloured by the name colour of the character's title item.
#include <cstdint>
#include <cstring>

#include "colour_text.h"
#include "host/shared.h"
#include "host_title.h"
#include "modframe/frame.h"
#include "modframe/text.h"

namespace {

// A player name without a colour of its own from a title item.
constexpr std::uint32_t kPlainNameColour = 0xFFFFFFFF;

title_host::GetTitleTextFn g_getTitleText =
    host::RoutineAt<title_host::GetTitleTextFn>(title_host::kGetTitleText);
host::DrawNameplateFn g_drawNameplate =
    host::RoutineAt<host::DrawNameplateFn>(host::kDrawNameplate);

// The ItemRecord of a title item, or null when the id names none.
const void* FindTitleItem(std::uint32_t item_id) {
  if (item_id == 0) return nullptr;
  const void* item = host::FindItemRecord(item_id);
  if (item == nullptr || host::Read(item, host::item::kType) != title_host::kTitleItemType) {
    return nullptr;
  }
  return item;
}

std::int32_t HOST_CDECL GetTitleTextHook(std::uint32_t item_id, char* text, std::uint32_t* colour) {
  const void* item = FindTitleItem(item_id);
  if (item != nullptr) {
    const std::uint32_t title_colour =
        title_mod::ReadColourText(host::Text(item, host::item::kTitleColour));
    const char* title = host::Text(item, host::item::kTitleText);
    if (title_colour != 0 && title[0] != '\0') {
      *colour = title_colour;
      return modframe::FormatBounded(text, title_host::kTitleTextSize, "%s", title);
    }
  }
  return g_getTitleText(item_id, text, colour);
}

std::uint32_t NameColourOf(const void* character) {
  const std::uint16_t item_id = host::Read(character, host::character::kTitleItemId);
  if (item_id == 0) return kPlainNameColour;
  const void* item = host::FindItemRecord(item_id);
  if (item == nullptr) return kPlainNameColour;
  const char* name_colour = host::Text(item, host::item::kNameColour);
  if (std::strcmp(name_colour, title_host::kNoNameColour) == 0) return kPlainNameColour;
  return title_mod::ReadColourText(name_colour);
}

void HOST_THISCALL TitleNameplateHook(void* nameplate, const float* position) {
  const void* character = host::Read(nameplate, host::nameplate::kCharacter);
  if (character != nullptr &&
      host::Read(character, host::character::kKind) == host::character::kPlayerKind) {
    host::Write(nameplate, host::nameplate::kNameColour, NameColourOf(character));
  }
  g_drawNameplate(nameplate, position);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_getTitleText, &GetTitleTextHook),
    modframe::MakeHook(&g_drawNameplate, &TitleNameplateHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    modframe::DefineMod("vornik.mod.title", "1.1", "Tarnel",
                        nullptr,  // no settings: the folder Start receives is never read
                        modframe::SettingsPathRule::kMustFit, kHooks);
