// mod_itemlv: hangs a small badge on item icons wherever the host draws them: the item's
// level, its plus value, or "App" for items carrying the marker.
#include <cstdint>

#include "badge_text.h"
#include "host/shared.h"
#include "host_itemlv.h"
#include "modframe/frame.h"
#include "modframe/text.h"

namespace {

// Item types (ItemRecord +308) that choose the badge.
constexpr std::uint16_t kLevelTypeA = 49;
constexpr std::uint16_t kLevelTypeB = 50;
constexpr std::uint16_t kLevelSumType = 59;

constexpr std::uint32_t kLevelColour = 0xFFB7D1F8;
constexpr std::uint32_t kPlusColour = 0xFFF9B8B8;
constexpr std::uint32_t kAppColour = 0xFFB8F9D7;

// The host keeps MeasureText's address in a cell; it is copied once, while the mod loads.
host::MeasureTextFn g_measureText = host::MeasureTextFromCell();
char g_badgeText[16] = {};

itemlv_host::DrawItemIconFn g_drawItemIcon =
    host::RoutineAt<itemlv_host::DrawItemIconFn>(itemlv_host::kDrawItemIcon);
itemlv_host::DrawItemIconInBoxFn g_drawItemIconInBox =
    host::RoutineAt<itemlv_host::DrawItemIconInBoxFn>(itemlv_host::kDrawItemIconInBox);

// Equipment types that show their plus value.
constexpr std::uint16_t kPlusTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 20,
                                        22, 23, 24, 25, 26, 27, 81, 82, 83, 84, 88};

bool IsPlusType(std::uint16_t type) {
  for (const std::uint16_t plus_type : kPlusTypes) {
    if (type == plus_type) return true;
  }
  return false;
}

// The plus value that the icon's parameter leads to; 0 when there is none. The host lookup may
// find no record for a parameter value: that item then simply has no plus value.
std::int32_t PlusValueOf(const void* icon) {
  const std::uint32_t param = host::Read(icon, itemlv_host::icon::kParam);
  if (param == 0) return 0;
  const void* record = itemlv_host::FindItemParamRecord(param, itemlv_host::kAnyParamSlot);
  if (record == nullptr) return 0;
  return host::Read(record, itemlv_host::item_param::kPlus);
}

// Writes the badge text for the icon into g_badgeText and returns true with the rectangle
// colour, or returns false when the icon gets no badge.
bool ChooseBadge(const void* icon, std::uint16_t type, std::uint32_t& colour) {
  if (type == kLevelTypeA || type == kLevelTypeB) {
    itemlv_mod::FormatBadgeText(g_badgeText, sizeof g_badgeText, "Lv",
                                host::Read(icon, itemlv_host::icon::kLevel));
    colour = kLevelColour;
    return true;
  }
  if (type == kLevelSumType) {
    std::int32_t sum = 0;
    for (const auto part : itemlv_host::icon::kLevelParts) sum += host::Read(icon, part);
    itemlv_mod::FormatBadgeText(g_badgeText, sizeof g_badgeText, "Lv", sum);
    colour = kLevelColour;
    return true;
  }
  if (IsPlusType(type)) {
    const std::int32_t plus = PlusValueOf(icon);
    if (plus != 0) {
      itemlv_mod::FormatBadgeText(g_badgeText, sizeof g_badgeText, "+", plus);
      colour = kPlusColour;
      return true;
    }
  }
  if (host::Read(icon, itemlv_host::icon::kMarker) == itemlv_host::icon::kAppMarker &&
      host::Read(icon, itemlv_host::icon::kLevel) == 0) {
    modframe::CopyBounded(g_badgeText, sizeof g_badgeText, "App");
    colour = kAppColour;
    return true;
  }
  return false;
}

// Host coordinates wrap as the host's own 32-bit arithmetic does, without overflowing in C++.
std::int32_t Wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// (x, y) is the top-left of the icon.
void DrawItemBadge(const void* icon, std::int32_t x, std::int32_t y) {
  if (host::Read(icon, itemlv_host::icon::kGate) > 1) return;
  const void* item = host::FindItemRecord(host::Read(icon, itemlv_host::icon::kItemId));
  if (item == nullptr) return;
  std::uint32_t colour = 0;
  if (!ChooseBadge(icon, host::Read(item, host::item::kType), colour)) return;
  // A host that had no MeasureText in its cell when the mod loaded cannot size a badge.
  if (g_measureText == nullptr) return;

  std::int32_t size[2] = {0, 0};  // width, height
  g_measureText(host::DefaultFont(), g_badgeText, size, 1.0f);
  const std::int32_t right = Wrap(std::int64_t{x} + itemlv_host::kIconSize);
  const std::int32_t bottom = Wrap(std::int64_t{y} + itemlv_host::kIconSize);
  const std::int32_t left = Wrap(std::int64_t{right} - size[0]);
  const std::int32_t top = Wrap(std::int64_t{bottom} - size[1]);
  host::FillRectangle(host::OverlayRenderer(), left, top, right, bottom, colour);
  host::WriteTextPlain(host::TextRenderer(), g_badgeText, left, top, host::kOpaqueBlack);
}

void HOST_THISCALL DrawItemIconHook(void* icon, std::int32_t x, std::int32_t y) {
  g_drawItemIcon(icon, x, y);
  DrawItemBadge(icon, x, y);
}

void HOST_THISCALL DrawItemIconInBoxHook(void* icon, std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h) {
  g_drawItemIconInBox(icon, x, y, w, h);
  // Signed division: a box smaller than the icon puts the icon's corner before the box's.
  const std::int32_t dx = Wrap(std::int64_t{w} - itemlv_host::kIconSize) / 2;
  const std::int32_t dy = Wrap(std::int64_t{h} - itemlv_host::kIconSize) / 2;
  DrawItemBadge(icon, Wrap(std::int64_t{x} + dx), Wrap(std::int64_t{y} + dy));
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_drawItemIcon, &DrawItemIconHook),
    modframe::MakeHook(&g_drawItemIconInBox, &DrawItemIconInBoxHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    modframe::DefineMod("vornik.mod.itemlv", "1.0", "Tarnel",
                        nullptr,  // no settings: the folder Start receives is never read
                        modframe::SettingsPathRule::kMustFit, kHooks);
