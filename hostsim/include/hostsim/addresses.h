// Where things live in the simulated host client: routine addresses (from its routine table),
// globals, objects, and the byte offsets of its records. This is the simulator's own table of the
// one client build; it shares nothing with the mods' headers, so a wrong number on either side
// fails a test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostsim/routine_table.h"

namespace hostsim {

// The address range the simulator owns: its code part [kCodeBegin, kCodeEnd) of the routine
// table (read-execute once laid out), then the cells, globals and objects up to kRangeEnd.
inline constexpr std::uintptr_t kRangeBegin = kCodeBegin;
inline constexpr std::uintptr_t kRangeEnd = 0x6D0000;

namespace addr {
// Routines, and the helper some prologues call: addr::k<name> of hostsim/routines.table and
// addr::kPrologueHelper of hostsim/prologues.table (hostsim/routine_table.h).

// Cells, globals and objects (sorted by address).
inline constexpr std::uintptr_t kProjectToScreenCell = 0x600658;     // holds kProjectToScreen
inline constexpr std::uintptr_t kMeasureTextCell = 0x600710;         // holds kMeasureText
inline constexpr std::uintptr_t kProjectionViewGlobal = 0x6007DC;    // -> kProjectionView
inline constexpr std::uintptr_t kProjectionView = 0x601000;          // the object
inline constexpr std::uintptr_t kOverlayRenderer = 0x654000;         // object
inline constexpr std::uintptr_t kCharacterLookupGlobal = 0x664C9C;   // -> kCharacterLookup
inline constexpr std::uintptr_t kCharacterLookup = 0x665000;         // the object
inline constexpr std::uintptr_t kFormManager = 0x66A288;             // object
inline constexpr std::uintptr_t kTextRenderer = 0x66A730;            // object
inline constexpr std::uintptr_t kDefaultFontGlobal = 0x66A740;       // -> kDefaultFont
inline constexpr std::uintptr_t kDefaultFont = 0x66B000;             // the font object
inline constexpr std::uintptr_t kPlayerCharacterGlobal = 0x67052C;   // -> CharacterRecord or null
inline constexpr std::uintptr_t kServerTimeHolderGlobal = 0x6C2508;  // -> kServerTimeHolder
inline constexpr std::uintptr_t kServerTimeHolder = 0x6C3000;        // text at +840
}  // namespace addr

// Record layouts: byte offsets, with the record sizes the builders allocate. Fields marked
// "simulator" are the simulator's own bookkeeping inside the record, not read by any mod.
namespace off {
namespace character {
inline constexpr std::size_t kHeightSource = 1044;  // pointer to an object, float at +268
inline constexpr std::size_t kHeight = 268;         // inside the height source object
inline constexpr std::size_t kGroup1252 = 1252;     // int32
inline constexpr std::size_t kGroup1320 = 1320;     // int32, clobbered by SetCharacterCircle
inline constexpr std::size_t kFlags = 1333;         // uint8, bit 0x02
inline constexpr std::size_t kRuleEnabled = 1376;   // int32, non-zero: the hostility rule applies
inline constexpr std::size_t kTitleItem = 2398;     // uint16
inline constexpr std::size_t kGroup3228 = 3228;     // int32
inline constexpr std::size_t kKind = 3288;          // int32, 1 = player character
inline constexpr std::size_t kId = 3300;            // int32
inline constexpr std::size_t kCircle = 3320;        // int32, simulator: last SetCharacterCircle
inline constexpr std::size_t kQueryFlag = 3324;     // uint8, simulator: QueryCharacterFlag answer
inline constexpr std::size_t kSize = 3328;
inline constexpr std::size_t kHeightSourceSize = 272;
}  // namespace character
namespace nameplate {
inline constexpr std::size_t kCharacter = 40;   // pointer to CharacterRecord
inline constexpr std::size_t kNameColour = 56;  // uint32 ARGB
inline constexpr std::size_t kShown = 73;       // uint8
inline constexpr std::size_t kSize = 80;
}  // namespace nameplate
namespace item {
inline constexpr std::size_t kTitleColour = 228;  // inline hex text, up to 19 bytes
inline constexpr std::size_t kNameColour = 247;   // inline hex text, up to 61 bytes
inline constexpr std::size_t kType = 308;         // uint16
inline constexpr std::size_t kTitle = 600;        // inline text, up to 128 bytes
inline constexpr std::size_t kTitleColourCapacity = kNameColour - kTitleColour;
inline constexpr std::size_t kNameColourCapacity = kType - kNameColour;
inline constexpr std::size_t kTitleCapacity = 128;
inline constexpr std::size_t kSize = 728;
}  // namespace item
namespace ui {
// UiForm and UiElement both keep their name inline at +20.
inline constexpr std::size_t kName = 20;
inline constexpr std::size_t kNameCapacity = 64;
inline constexpr std::size_t kCaption = 96;  // UiElement, simulator: label caption (inline)
inline constexpr std::size_t kCaptionCapacity = 256;
inline constexpr std::size_t kSize = 352;
}  // namespace ui
namespace ui_cell {
inline constexpr std::size_t kOwner = 12;  // pointer to the owner object
inline constexpr std::size_t kSize = 32;
}  // namespace ui_cell
namespace cell_owner {
inline constexpr std::size_t kForm = 128;  // pointer to the UiForm
inline constexpr std::size_t kSize = 136;
}  // namespace cell_owner
namespace skill_cooldown {
inline constexpr std::size_t kFirstTime = 32;   // float32
inline constexpr std::size_t kSecondTime = 36;  // float32
inline constexpr std::size_t kSize = 40;
}  // namespace skill_cooldown
namespace item_icon {
inline constexpr std::size_t kItemId = 60;                       // uint16
inline constexpr std::size_t kGate = 62;                         // uint16
inline constexpr std::size_t kMarker = 66;                       // uint16
inline constexpr std::size_t kLevel = 70;                        // uint16
inline constexpr std::size_t kParam = 74;                        // uint32, not aligned
inline constexpr std::size_t kParts[5] = {84, 88, 92, 96, 100};  // uint16 each
inline constexpr std::size_t kSize = 104;
}  // namespace item_icon
namespace item_param {
inline constexpr std::size_t kPlus = 8;  // int32
inline constexpr std::size_t kSize = 16;
}  // namespace item_param
namespace map_info {
inline constexpr std::size_t kName = 4;  // pointer to the map name
inline constexpr std::size_t kSize = 8;
}  // namespace map_info
namespace picture {
inline constexpr std::size_t kWord0 = 0;    // uint32; word0 + word1 is the value drawn
inline constexpr std::size_t kWord1 = 4;    // uint32
inline constexpr std::size_t kWidth = 8;    // uint32, simulator: as LoadPicture was given
inline constexpr std::size_t kHeight = 12;  // uint32, simulator
inline constexpr std::size_t kSize = 20;    // five 32-bit words
}  // namespace picture
namespace server_message {
// The simulator's own layout: a cursor over 32-bit values.
inline constexpr std::size_t kValues = 0;     // pointer to the first value
inline constexpr std::size_t kCount = 4;      // uint32, number of values
inline constexpr std::size_t kCursor = 8;     // uint32, index of the next value to read
inline constexpr std::size_t kOwnCount = 12;  // uint32, values the handler reads itself
inline constexpr std::size_t kSize = 16;
}  // namespace server_message
namespace server_time_holder {
inline constexpr std::size_t kText = 840;  // inline text
inline constexpr std::size_t kTextCapacity = 64;
}  // namespace server_time_holder
}  // namespace off

}  // namespace hostsim
