// mod_enemy: on the maps named in its settings, sorts the other players into friends and
// enemies by one rule, colours their names, gives them the friendly or hostile circle,
// answers the host's hostility test by the same rule, and shows a warning picture while
// enemies are on screen.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "enemy_settings.h"
#include "host/shared.h"
#include "host_enemy.h"
#include "modframe/frame.h"

namespace {

namespace character = host::character;

// The mod's options, read by Start; the hooks only read them.
enemy::EnemySettings g_enemySettings;

bool g_mapActive = false;
std::uint32_t g_enemyCount = 0;  // enemy nameplates drawn since the last reset
bool g_warningLoaded = false;
alignas(4) unsigned char g_warningPicture[enemy_host::picture::kSize] = {};

host::DrawNameplateFn g_drawNameplate =
    host::RoutineAt<host::DrawNameplateFn>(host::kDrawNameplate);
enemy_host::EnterMapFn g_enterMap = host::RoutineAt<enemy_host::EnterMapFn>(enemy_host::kEnterMap);
enemy_host::RenderFrameFn g_renderFrame =
    host::RoutineAt<enemy_host::RenderFrameFn>(enemy_host::kRenderFrame);
enemy_host::IsHostileFn g_isHostile =
    host::RoutineAt<enemy_host::IsHostileFn>(enemy_host::kIsHostile);

bool SameGroup(const void* a, const void* b, host::Field<std::int32_t> group) {
  const std::int32_t number = host::Read(a, group);
  return number != 0 && number == host::Read(b, group);
}

bool SameSide(const void* a, const void* b) {
  return host::Read(a, character::kId) == host::Read(b, character::kId) ||
         SameGroup(a, b, character::kGroup3228) || SameGroup(a, b, character::kGroup1252) ||
         SameGroup(a, b, character::kGroup1320);
}

bool IsPlayerKind(const void* record) {
  return host::Read(record, character::kKind) == character::kPlayerKind;
}

bool IsListedMap(const char* name) {
  // A MapInfo without a name matches no entry rather than being read through null.
  if (name == nullptr) return false;
  const std::size_t length = std::strlen(name);
  for (const std::string& map : g_enemySettings.maps) {
    if (map.size() == length && std::memcmp(map.data(), name, length) == 0) return true;
  }
  return false;
}

// Colours and circles the nameplate's character and counts it when it is an enemy.
void HighlightNameplate(void* nameplate) {
  void* player = enemy_host::PlayerCharacter();
  void* target = host::Read(nameplate, host::nameplate::kCharacter);
  if (player == nullptr || target == nullptr || !IsPlayerKind(target)) return;
  if (!g_enemySettings.main_cha && target == player) return;
  if (host::Read(player, character::kRuleApplies) == 0 || !g_mapActive) return;

  const bool friendly = SameSide(player, target);
  if (g_enemySettings.colored_name) {
    host::Write(nameplate, host::nameplate::kNameColour,
                friendly ? g_enemySettings.friend_color : g_enemySettings.enemy_color);
  }
  if (g_enemySettings.colored_circle) {
    // The host reuses 1320 while it sets the circle; the rule needs the group number kept.
    const std::int32_t group = host::Read(target, character::kGroup1320);
    enemy_host::SetCharacterCircle(
        target, friendly ? enemy_host::kFriendlyCircle : enemy_host::kHostileCircle);
    host::Write(target, character::kGroup1320, group);
  }
  if (!friendly) ++g_enemyCount;
}

void HOST_THISCALL EnemyNameplateHook(void* nameplate, const float* position) {
  HighlightNameplate(nameplate);
  g_drawNameplate(nameplate, position);
}

int HOST_CDECL MapEntryHook(void* map_info) {
  const char* name =
      map_info == nullptr ? nullptr : host::Read(map_info, enemy_host::map_info::kName);
  g_mapActive = IsListedMap(name);
  g_enemyCount = 0;
  if (!g_warningLoaded) {
    g_warningLoaded = true;
    enemy_host::InitPicture(g_warningPicture, 0, 0);
    enemy_host::LoadPicture(g_warningPicture, enemy_host::kWarningPicturePath,
                            enemy_host::kWarningPictureWidth, enemy_host::kWarningPictureHeight, 0,
                            0, 0, 0);
  }
  return g_enterMap(map_info);
}

void HOST_THISCALL WarningFrameHook(void* self) {
  g_renderFrame(self);
  if (!g_warningLoaded || !g_enemySettings.warning_show || !g_mapActive) return;
  if (g_enemyCount > 0) {
    const std::uint32_t picture = host::Read(g_warningPicture, enemy_host::picture::kWord0) +
                                  host::Read(g_warningPicture, enemy_host::picture::kWord1);
    host::DrawPicture(host::OverlayRenderer(), static_cast<std::int32_t>(g_enemySettings.warning_x),
                      static_cast<std::int32_t>(g_enemySettings.warning_y), picture);
  }
  g_enemyCount = 0;
}

std::uint8_t HOST_THISCALL HostilityHook(void* self, std::uint32_t value, void* first,
                                         void* second) {
  // Without both records there is nothing to decide by; the host answers as it would.
  const bool rule_decides = g_mapActive && first != nullptr && second != nullptr &&
                            IsPlayerKind(second) &&
                            host::Read(second, character::kRuleApplies) != 0 && first != second;
  if (rule_decides) return SameSide(first, second) ? 0 : 1;
  return g_isHostile(self, value, first, second);
}

// A later Start reads over what an earlier one left: keys the file does not name keep it.
void ReadSettings(const char* path) {
  g_enemySettings = enemy::ReadEnemySettings(path, std::move(g_enemySettings));
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_drawNameplate, &EnemyNameplateHook),
    modframe::MakeHook(&g_enterMap, &MapEntryHook),
    modframe::MakeHook(&g_renderFrame, &WarningFrameHook),
    modframe::MakeHook(&g_isHostile, &HostilityHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod = modframe::DefineMod(
    enemy::kModName, "1.0", "Tarnel", &ReadSettings, enemy::kSettingsPathRule, kHooks);
