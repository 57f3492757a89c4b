// The game's calls of host routines: through the fixed addresses and the stack probe.
#include "hostsim/drivers.h"

#include "hostsim/addresses.h"
#include "hostsim/probe.h"
#include "util.h"

namespace hostsim::game {
namespace {

// Forwards typed calls to host routines at their fixed addresses. CallPlain serves the cdecl
// routines, where the caller removes the arguments; CallMember serves the member routines, whose
// receiver travels apart from the stack arguments and whose callee pops them. The receiver comes
// from the caller, is a fixed object address, or is a pointer read from a host global. LayOut must
// have run first, since the addresses hold no routines or globals before it.
constexpr Convention kCdecl = Convention::kCdecl;

// The address is itself the object, so nothing is read from host memory, unlike in Pointee.
const void* Object(std::uintptr_t address) {
  return reinterpret_cast<const void*>(address);
}
// An object the host keeps a pointer to in a global, read at every call.
const void* Pointee(std::uintptr_t global) {
  return *At<void* const>(global);
}
// The cell holds a 32-bit code address. It is read at every call, so a pointer swapped into the
// cell takes effect from the next call on.
std::uintptr_t CellTarget(std::uintptr_t cell) {
  return *At<const std::uint32_t>(cell);
}

}  // namespace

// The routine takes one pointer rather than three floats, so a single word goes on the stack. The
// array is gone once this function returns, so the pointer is good only during the call.
void DrawNameplate(void* nameplate, float x, float y, float z) {
  const float position[3] = {x, y, z};
  CallMember<void>(addr::kDrawNameplate, nameplate, &position[0]);
}

void* FindItemRecord(std::uint32_t item_id) {
  return CallPlain<void*>(addr::kFindItemRecord, kCdecl, item_id);
}

int WriteText(const char* text, std::int32_t x, std::int32_t y, std::uint32_t colour,
              std::uint32_t second_colour) {
  return CallMember<int>(addr::kWriteText, Object(addr::kTextRenderer), text, x, y, colour,
                         second_colour);
}

// Passes 4 words where WriteText passes 5, so the callee must pop 16 bytes instead of 20.
int WriteTextPlain(const char* text, std::int32_t x, std::int32_t y, std::uint32_t colour) {
  return CallMember<int>(addr::kWriteTextPlain, Object(addr::kTextRenderer), text, x, y, colour);
}

// Both the routine and its receiver are looked up in host memory, so the globals must be written
// before this is called.
int MeasureText(const char* text, std::int32_t* size, float scale) {
  return CallMember<int>(CellTarget(addr::kMeasureTextCell), Pointee(addr::kDefaultFontGlobal),
                         text, size, scale);
}

int DrawPicture(std::int32_t x, std::int32_t y, std::uint32_t picture) {
  return CallMember<int>(addr::kDrawPicture, Object(addr::kOverlayRenderer), x, y, picture);
}

int FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  std::uint32_t colour) {
  return CallMember<int>(addr::kFillRectangle, Object(addr::kOverlayRenderer), left, top, right,
                         bottom, colour);
}

void ServerTimeUpdate(std::uint32_t argument) {
  CallPlain<void>(addr::kServerTimeUpdate, kCdecl, argument);
}

// The 8-bit return type matters: for a result of 1 the simulated routine leaves 0x9E377901 in EAX,
// and only the low byte is the answer.
std::uint8_t LabelLookup(void* object) {
  return CallMember<std::uint8_t>(addr::kLabelLookup, object);
}

// The object comes last here but is the receiver; only t is a stack argument.
void ClockUpdate(std::uint32_t t, void* object) {
  CallMember<void>(addr::kClockUpdate, object, t);
}

void* FindForm(const char* name) {
  return CallMember<void*>(addr::kFindForm, Object(addr::kFormManager), name);
}

void* FindFormElement(void* form, const char* name) {
  return CallMember<void*>(addr::kFindFormElement, form, name);
}

int SetLabelCaption(void* element, const char* caption) {
  return CallMember<int>(addr::kSetLabelCaption, element, caption);
}

int EnterMap(void* map_info) {
  return CallPlain<int>(addr::kEnterMap, kCdecl, map_info);
}

void RenderFrame(void* object) {
  CallMember<void>(addr::kRenderFrame, object);
}

// The object is the receiver although it is the last parameter; value, first and second go on the
// stack in that order.
std::uint8_t IsHostile(std::uint32_t value, void* first, void* second, void* object) {
  return CallMember<std::uint8_t>(addr::kIsHostile, object, value, first, second);
}

int SetCharacterCircle(void* character, std::int32_t circle) {
  return CallMember<int>(addr::kSetCharacterCircle, character, circle);
}

void InitPicture(void* picture, std::uint32_t a, std::uint32_t b) {
  CallMember<void>(addr::kInitPicture, picture, a, b);
}

// The 64-bit f fills two argument words, so the call carries 8 words and the callee pops 32 bytes.
void LoadPicture(void* picture, const char* path, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                 std::uint32_t d, std::uint32_t e, std::uint64_t f) {
  CallMember<void>(addr::kLoadPicture, picture, path, a, b, c, d, e, f);
}

void ServerMessageHandler(void* message, std::uint32_t a, std::uint32_t b) {
  CallPlain<void>(addr::kServerMessageHandler, kCdecl, message, a, b);
}

std::uint32_t ReadMessageInt32(void* message) {
  return CallMember<std::uint32_t>(addr::kReadMessageInt32, message);
}

std::uint32_t RemoveCharacter(std::int32_t id, std::uint32_t v) {
  return CallPlain<std::uint32_t>(addr::kRemoveCharacter, kCdecl, id, v);
}

void* FindCharacterById(std::int32_t id) {
  return CallMember<void*>(addr::kFindCharacterById, Pointee(addr::kCharacterLookupGlobal), id);
}

std::uint8_t QueryCharacterFlag(void* character) {
  return CallMember<std::uint8_t>(addr::kQueryCharacterFlag, character);
}

void ProjectToScreen(float x, float y, float z, std::int32_t* sx, std::int32_t* sy) {
  CallMember<void>(CellTarget(addr::kProjectToScreenCell), Pointee(addr::kProjectionViewGlobal), x,
                   y, z, sx, sy);
}

void HandleControlClick(void* control, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        std::uint32_t d) {
  CallPlain<void>(addr::kHandleControlClick, kCdecl, control, a, b, c, d);
}

void DrawSkillCooldown(void* cooldown, std::int32_t x, std::int32_t y) {
  CallMember<void>(addr::kDrawSkillCooldown, cooldown, x, y);
}

void DrawUiCell(void* cell, std::int32_t x, std::int32_t y) {
  CallMember<void>(addr::kDrawUiCell, cell, x, y);
}

void DrawItemIcon(void* icon, std::int32_t x, std::int32_t y) {
  CallMember<void>(addr::kDrawItemIcon, icon, x, y);
}

void DrawItemIconInBox(void* icon, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  CallMember<void>(addr::kDrawItemIconInBox, icon, x, y, w, h);
}

void* FindItemParamRecord(std::uint32_t value, std::int32_t second) {
  return CallPlain<void*>(addr::kFindItemParamRecord, kCdecl, value, second);
}

// No capacity is passed with the buffer, so the caller has to provide room for the whole text.
std::int32_t GetTitleText(std::uint32_t item_id, char* buffer, std::uint32_t* colour) {
  return CallPlain<std::int32_t>(addr::kGetTitleText, kCdecl, item_id, buffer, colour);
}

}  // namespace hostsim::game
