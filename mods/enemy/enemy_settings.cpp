/*
 * Passes the mod's key table to the shared key=value reader, without a listener.
 */
#include "enemy_settings.h"

namespace enemy {

EnemySettings ReadEnemySettings(const char* path, EnemySettings start) {
  return modframe::ReadKeyValueFile(kSettingsFile, path, std::move(start));
}

}  // namespace enemy
