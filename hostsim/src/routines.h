// The simulator's implementations of the host routines, with the host routines' calling
// conventions. The stub at each host address continues into one of these.
#pragma once

#include <cstdint>

#define SIM_CDECL __attribute__((cdecl))
#define SIM_THISCALL __attribute__((thiscall))
#define SIM_STDCALL __attribute__((stdcall))

#include "kit_routines.h"  // the words routines of hostsim/routines.table

namespace hostsim::sim {

// A routine whose result is 8 bits leaves it in AL; compiled code leaves whatever it last held
// in the rest of EAX. These routines return ByteResult, so that a caller or a replacement that
// reads the whole register instead of AL meets non-zero bits above the byte.
inline constexpr std::uint32_t kAboveByteGarbage = 0x9E377900;
inline std::uint32_t ByteResult(std::uint8_t value) {
  return kAboveByteGarbage | value;
}

// Shared.
void SIM_THISCALL DrawNameplate(void* nameplate, const float* position);
void* SIM_CDECL FindItemRecord(std::uint32_t item_id);
int SIM_THISCALL WriteText(void* renderer, const char* text, std::int32_t x, std::int32_t y,
                           std::uint32_t colour, std::uint32_t second_colour);
int SIM_THISCALL WriteTextPlain(void* renderer, const char* text, std::int32_t x, std::int32_t y,
                                std::uint32_t colour);
int SIM_THISCALL MeasureText(void* font, const char* text, std::int32_t* size, float scale);
int SIM_THISCALL DrawPicture(void* overlay, std::int32_t x, std::int32_t y, std::uint32_t picture);
int SIM_THISCALL FillRectangle(void* overlay, std::int32_t left, std::int32_t top,
                               std::int32_t right, std::int32_t bottom, std::uint32_t colour);

// Clock.
void SIM_CDECL ServerTimeUpdate(std::uint32_t argument);
std::uint32_t SIM_THISCALL LabelLookup(void* object);  // 8-bit result
void SIM_THISCALL ClockUpdate(void* object, std::uint32_t t);
void* SIM_THISCALL FindForm(void* manager, const char* name);
void* SIM_THISCALL FindFormElement(void* form, const char* name);
int SIM_THISCALL SetLabelCaption(void* element, const char* caption);

// Enemy.
int SIM_CDECL EnterMap(void* map_info);
void SIM_THISCALL RenderFrame(void* object);
std::uint32_t SIM_THISCALL IsHostile(void* object, std::uint32_t value, void* first,
                                     void* second);  // 8-bit result
int SIM_THISCALL SetCharacterCircle(void* character, std::int32_t circle);
void SIM_THISCALL InitPicture(void* picture, std::uint32_t a, std::uint32_t b);
void SIM_THISCALL LoadPicture(void* picture, const char* path, std::uint32_t a, std::uint32_t b,
                              std::uint32_t c, std::uint32_t d, std::uint32_t e, std::uint64_t f);

// Power.
void SIM_CDECL ServerMessageHandler(void* message, std::uint32_t a, std::uint32_t b);
std::uint32_t SIM_THISCALL ReadMessageInt32(void* message);
std::uint32_t SIM_CDECL RemoveCharacter(std::int32_t id, std::uint32_t v);
void* SIM_THISCALL FindCharacterById(void* lookup, std::int32_t id);
std::uint32_t SIM_THISCALL QueryCharacterFlag(void* character);  // 8-bit result
void SIM_THISCALL ProjectToScreen(void* view, float x, float y, float z, std::int32_t* sx,
                                  std::int32_t* sy);

// Social.
void SIM_CDECL HandleControlClick(void* control, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                  std::uint32_t d);

// Cooldown.
void SIM_THISCALL DrawSkillCooldown(void* cooldown, std::int32_t x, std::int32_t y);
void SIM_THISCALL DrawUiCell(void* cell, std::int32_t x, std::int32_t y);

// Itemlv.
void SIM_THISCALL DrawItemIcon(void* icon, std::int32_t x, std::int32_t y);
void SIM_THISCALL DrawItemIconInBox(void* icon, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h);
void* SIM_CDECL FindItemParamRecord(std::uint32_t value, std::int32_t second);

// Title.
std::int32_t SIM_CDECL GetTitleText(std::uint32_t item_id, char* buffer, std::uint32_t* colour);

}  // namespace hostsim::sim
