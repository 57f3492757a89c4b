// mod_cooldown: writes the time left on each skill's cooldown over its icon in the skill
// window. A cell of the skill window being drawn leaves its position; the cooldown display the
// host then draws at that same position gets the text.
#include <cstdint>
#include <cstring>

#include "cooldown_text.h"
#include "host/shared.h"
#include "host_cooldown.h"
#include "modframe/frame.h"

namespace {

constexpr std::uint32_t kTextColour = 0xFFFFFFFF;  // opaque white

bool g_cellPending = false;
std::int32_t g_cellX = 0;
std::int32_t g_cellY = 0;
char g_cooldownText[cooldown_mod::kCooldownTextSize] = {};

cooldown_host::DrawSkillCooldownFn g_drawSkillCooldown =
    host::RoutineAt<cooldown_host::DrawSkillCooldownFn>(cooldown_host::kDrawSkillCooldown);
cooldown_host::DrawUiCellFn g_drawUiCell =
    host::RoutineAt<cooldown_host::DrawUiCellFn>(cooldown_host::kDrawUiCell);

bool IsSkillWindowCell(const void* cell) {
  const void* owner = host::Read(cell, cooldown_host::kCellOwner);
  if (owner == nullptr) return false;
  const void* form = host::Read(owner, cooldown_host::kOwnerForm);
  if (form == nullptr) return false;
  return std::strcmp(host::Text(form, host::ui::kName), cooldown_host::kSkillForm) == 0;
}

void HOST_THISCALL DrawSkillCooldownHook(void* cooldown, std::int32_t x, std::int32_t y) {
  g_drawSkillCooldown(cooldown, x, y);
  if (!g_cellPending || x != g_cellX || y != g_cellY) return;
  g_cellPending = false;

  const float remaining =
      cooldown_mod::RemainingSeconds(host::Read(cooldown, cooldown_host::kFirstTime),
                                     host::Read(cooldown, cooldown_host::kSecondTime));
  cooldown_mod::FormatCooldownText(remaining, g_cooldownText);
  host::WriteText(host::TextRenderer(), g_cooldownText, x, y, kTextColour, host::kOpaqueBlack);
}

void HOST_THISCALL DrawUiCellHook(void* cell, std::int32_t x, std::int32_t y) {
  if (IsSkillWindowCell(cell)) {
    g_cellPending = true;
    g_cellX = x;
    g_cellY = y;
  }
  g_drawUiCell(cell, x, y);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_drawSkillCooldown, &DrawSkillCooldownHook),
    modframe::MakeHook(&g_drawUiCell, &DrawUiCellHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    modframe::DefineMod("vornik.mod.cooldown", "1.0", "Tarnel",
                        nullptr,  // no settings: the folder Start receives is never read
                        modframe::SettingsPathRule::kMustFit, kHooks);
