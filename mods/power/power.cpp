// mod_power: keeps the power numbers the server sends for characters and draws each player
// character's number, worded by the settings file, centred above its nameplate.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/shared.h"
#include "host_power.h"
#include "label_template.h"
#include "label_text.h"
#include "modframe/frame.h"
#include "power_table.h"

namespace {

constexpr std::size_t kTableRoom = 64;
using power_mod::kLabelSize;

// How far the label rises above the projected point (screen y grows downwards).
constexpr std::int32_t kBaseRaise = 24;
constexpr std::int32_t kOwnGroupRaise = 20;
constexpr std::int32_t kFlaggedRaise = 30;
constexpr std::int32_t kGroupRaise = 14;
constexpr std::int32_t kNoBitRaise = 34;

constexpr float kTextScale = 1.0f;

// The LabelTemplate (at most one "%d", every other "%" doubled: a safe printf format for one
// int) without the tail that cannot reach a 31-character label; formatting a first line of
// megabytes in full would cost milliseconds on every nameplate of every frame.
std::string g_labelTemplate;
power_mod::PowerTable g_powerTable;

// Copied from the host's cells while the module loads; a later change of a cell is not seen.
power_host::ProjectToScreenFn g_projectToScreen = power_host::ProjectToScreenFromCell();
host::MeasureTextFn g_measureText = host::MeasureTextFromCell();

power_host::ServerMessageHandlerFn g_serverMessageHandler =
    host::RoutineAt<power_host::ServerMessageHandlerFn>(power_host::kServerMessageHandler);
power_host::RemoveCharacterFn g_removeCharacter =
    host::RoutineAt<power_host::RemoveCharacterFn>(power_host::kRemoveCharacter);
host::DrawNameplateFn g_drawNameplate =
    host::RoutineAt<host::DrawNameplateFn>(host::kDrawNameplate);

void ReadPowerSettings(const char* path) {
  g_labelTemplate = power_mod::ReadDrawnTemplate(path);
  if (g_powerTable.capacity() < kTableRoom) g_powerTable.reserve(kTableRoom);
}

void HOST_CDECL PowerMessageHook(void* message, std::uint32_t a, std::uint32_t b) {
  g_serverMessageHandler(message, a, b);
  const auto id = static_cast<std::int32_t>(power_host::ReadMessageInt32(message));
  const auto power = static_cast<std::int32_t>(power_host::ReadMessageInt32(message));
  const std::uint32_t colour = power_host::ReadMessageInt32(message);
  if (id == 0) return;
  power_mod::StorePower(g_powerTable, power_mod::PowerEntry{id, power, colour});
}

std::uint32_t HOST_CDECL RemoveCharacterHook(std::int32_t id, std::uint32_t value) {
  const void* character = power_host::FindCharacterById(power_host::CharacterLookup(), id);
  if (character != nullptr &&
      host::Read(character, host::character::kKind) == host::character::kPlayerKind) {
    power_mod::ForgetPower(g_powerTable, id);
  }
  return g_removeCharacter(id, value);
}

// The label's rise above the projected point, from the character's groups and flags.
std::int32_t LabelRaise(void* character) {
  std::int32_t raise = 0;
  if (host::Read(character, host::character::kId) ==
      host::Read(character, host::character::kGroup3228)) {
    raise += kOwnGroupRaise;
  }
  if (power_host::QueryCharacterFlag(character) == power_host::kFlagRaisesLabel) {
    raise += kFlaggedRaise;
  }
  if (host::Read(character, host::character::kGroup1252) != 0) raise += kGroupRaise;
  if ((host::Read(character, host::character::kFlags) & power_host::kFlagsNoRaiseBit) == 0) {
    raise += kNoBitRaise;
  }
  return raise;
}

// Screen coordinates move as the host's own 32-bit arithmetic moves them: a point near the
// end of the range wraps instead of overflowing.
std::int32_t MoveBy(std::int32_t coordinate, std::int32_t distance) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) -
                                   static_cast<std::uint32_t>(distance));
}

float NameplateHeight(const void* character) {
  const void* source = host::Read(character, host::character::kHeightSource);
  return source != nullptr ? host::Read(source, host::character::kHeight) : 0.0f;
}

void HOST_THISCALL PowerNameplateHook(void* nameplate, const float* position) {
  g_drawNameplate(nameplate, position);
  if (host::Read(nameplate, host::nameplate::kShown) == 0) return;
  void* character = host::Read(nameplate, host::nameplate::kCharacter);
  if (character == nullptr ||
      host::Read(character, host::character::kKind) != host::character::kPlayerKind) {
    return;
  }
  const power_mod::PowerEntry* entry =
      power_mod::FindPower(g_powerTable, host::Read(character, host::character::kId));
  if (entry == nullptr) return;

  char label[kLabelSize] = {};
  power_mod::FormatLabelText(label, sizeof label, g_labelTemplate.c_str(), entry->power);

  std::int32_t x = 0;
  std::int32_t y = 0;
  const float z = position[2] + NameplateHeight(character);
  g_projectToScreen(power_host::ProjectionView(), position[0], position[1], z, &x, &y);
  y = MoveBy(y, LabelRaise(character));

  std::int32_t size[2] = {0, 0};  // width, height
  g_measureText(host::DefaultFont(), label, size, kTextScale);
  x = MoveBy(x, size[0] / 2);
  y = MoveBy(y, kBaseRaise);

  host::WriteText(host::TextRenderer(), label, x, y, entry->colour, host::kOpaqueBlack);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_serverMessageHandler, &PowerMessageHook),
    modframe::MakeHook(&g_removeCharacter, &RemoveCharacterHook),
    modframe::MakeHook(&g_drawNameplate, &PowerNameplateHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod = modframe::DefineMod(
    power_mod::kModName, "1.1", "Tarnel", &ReadPowerSettings, power_mod::kSettingsPathRule, kHooks);
