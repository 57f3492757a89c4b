// The game's side of the host: calls of host routines as the client makes them, through the
// fixed address (so an installed hook runs) and through the stack-balance probe.
#pragma once

#include <cstdint>

#include "hostsim/routine_table.h"  // the words drivers

namespace hostsim::game {

// Shared routines.
void DrawNameplate(void* nameplate, float x, float y, float z);
void* FindItemRecord(std::uint32_t item_id);
int WriteText(const char* text, std::int32_t x, std::int32_t y, std::uint32_t colour,
              std::uint32_t second_colour);
int WriteTextPlain(const char* text, std::int32_t x, std::int32_t y, std::uint32_t colour);
// Through the address held in cell 0x600710, on the font that 0x66A740 points to.
int MeasureText(const char* text, std::int32_t* size, float scale);
int DrawPicture(std::int32_t x, std::int32_t y, std::uint32_t picture);
int FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::uint32_t colour);

// Clock.
void ServerTimeUpdate(std::uint32_t argument);
std::uint8_t LabelLookup(void* object = nullptr);
void ClockUpdate(std::uint32_t t, void* object = nullptr);
void* FindForm(const char* name);
void* FindFormElement(void* form, const char* name);
int SetLabelCaption(void* element, const char* caption);

// Enemy.
int EnterMap(void* map_info);
void RenderFrame(void* object = nullptr);
std::uint8_t IsHostile(std::uint32_t value, void* first, void* second, void* object = nullptr);
int SetCharacterCircle(void* character, std::int32_t circle);
void InitPicture(void* picture, std::uint32_t a, std::uint32_t b);
void LoadPicture(void* picture, const char* path, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                 std::uint32_t d, std::uint32_t e, std::uint64_t f);

// Power.
void ServerMessageHandler(void* message, std::uint32_t a = 0, std::uint32_t b = 0);
std::uint32_t ReadMessageInt32(void* message);
std::uint32_t RemoveCharacter(std::int32_t id, std::uint32_t v = 0);
void* FindCharacterById(std::int32_t id);  // on the CharacterLookup that 0x664C9C points to
std::uint8_t QueryCharacterFlag(void* character);
// Through the address held in cell 0x600658, on the view that 0x6007DC points to.
void ProjectToScreen(float x, float y, float z, std::int32_t* sx, std::int32_t* sy);

// Social.
void HandleControlClick(void* control, std::uint32_t a = 0, std::uint32_t b = 0,
                        std::uint32_t c = 0, std::uint32_t d = 0);

// Cooldown.
void DrawSkillCooldown(void* cooldown, std::int32_t x, std::int32_t y);
void DrawUiCell(void* cell, std::int32_t x, std::int32_t y);

// Itemlv.
void DrawItemIcon(void* icon, std::int32_t x, std::int32_t y);
void DrawItemIconInBox(void* icon, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
void* FindItemParamRecord(std::uint32_t value, std::int32_t second = -1);

// Title.
std::int32_t GetTitleText(std::uint32_t item_id, char* buffer, std::uint32_t* colour);

}  // namespace hostsim::game
