// The host client's records and routines that several mods use, at the fixed addresses and
// byte offsets of the one client build the mods target.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace host {

// Routines, globals and objects (sorted by address).
inline constexpr std::uintptr_t kFindItemRecord = 0x40CE90;
inline constexpr std::uintptr_t kWriteTextPlain = 0x423FB0;
inline constexpr std::uintptr_t kWriteText = 0x46FF70;
inline constexpr std::uintptr_t kDrawNameplate = 0x470690;
inline constexpr std::uintptr_t kDrawPicture = 0x49ED60;
inline constexpr std::uintptr_t kFillRectangle = 0x49F070;
inline constexpr std::uintptr_t kMeasureTextCell = 0x600710;  // holds MeasureText's address
inline constexpr std::uintptr_t kOverlayRenderer = 0x654000;
inline constexpr std::uintptr_t kTextRenderer = 0x66A730;
inline constexpr std::uintptr_t kDefaultFont = 0x66A740;  // holds the font object's address

// Colours are 0xAARRGGBB.
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// Routine shapes.
using DrawNameplateFn = void(HOST_THISCALL*)(void* nameplate, const float* position);
using FindItemRecordFn = void*(HOST_CDECL*)(std::uint32_t item_id);
using WriteTextFn = int(HOST_THISCALL*)(void* renderer, const char* text, std::int32_t x,
                                        std::int32_t y, std::uint32_t colour,
                                        std::uint32_t second_colour);
using WriteTextPlainFn = int(HOST_THISCALL*)(void* renderer, const char* text, std::int32_t x,
                                             std::int32_t y, std::uint32_t colour);
using MeasureTextFn = int(HOST_THISCALL*)(void* font, const char* text, std::int32_t* size,
                                          float scale);
using DrawPictureFn = int(HOST_THISCALL*)(void* overlay, std::int32_t x, std::int32_t y,
                                          std::uint32_t picture);
using FillRectangleFn = int(HOST_THISCALL*)(void* overlay, std::int32_t left, std::int32_t top,
                                            std::int32_t right, std::int32_t bottom,
                                            std::uint32_t colour);

inline constexpr Routine<FindItemRecordFn> FindItemRecord{kFindItemRecord};
inline constexpr Routine<WriteTextFn> WriteText{kWriteText};
inline constexpr Routine<WriteTextPlainFn> WriteTextPlain{kWriteTextPlain};
inline constexpr Routine<DrawPictureFn> DrawPicture{kDrawPicture};
inline constexpr Routine<FillRectangleFn> FillRectangle{kFillRectangle};

inline void* TextRenderer() {
  return reinterpret_cast<void*>(kTextRenderer);
}
inline void* OverlayRenderer() {
  return reinterpret_cast<void*>(kOverlayRenderer);
}
inline void* DefaultFont() {
  return ReadGlobal<void*>(kDefaultFont);
}

// MeasureText's address as the host keeps it; mods copy it once when they are loaded.
inline MeasureTextFn MeasureTextFromCell() {
  return ReadGlobal<MeasureTextFn>(kMeasureTextCell);
}

namespace character {
inline constexpr Field<void*> kHeightSource{1044};  // object with the height float at +268
inline constexpr Field<float> kHeight{268};         // inside the height source object
inline constexpr Field<std::int32_t> kGroup1252{1252};
inline constexpr Field<std::int32_t> kGroup1320{1320};
inline constexpr Field<std::uint8_t> kFlags{1333};
inline constexpr Field<std::int32_t> kRuleApplies{1376};
inline constexpr Field<std::uint16_t> kTitleItemId{2398};
inline constexpr Field<std::int32_t> kGroup3228{3228};
inline constexpr Field<std::int32_t> kKind{3288};
inline constexpr Field<std::int32_t> kId{3300};

inline constexpr std::int32_t kPlayerKind = 1;
}  // namespace character

namespace nameplate {
inline constexpr Field<void*> kCharacter{40};
inline constexpr Field<std::uint32_t> kNameColour{56};
inline constexpr Field<std::uint8_t> kShown{73};
}  // namespace nameplate

namespace item {
inline constexpr InlineText kTitleColour{228};
inline constexpr InlineText kNameColour{247};
inline constexpr Field<std::uint16_t> kType{308};
inline constexpr InlineText kTitleText{600};
}  // namespace item

// UiForm and UiElement keep their names inline.
namespace ui {
inline constexpr InlineText kName{20};
}  // namespace ui

}  // namespace host
