/*
 * Linear scans by id: storing overwrites a match before it would append, so ids stay unique and a
 * lookup can stop at its first hit.
 */
#include "power_table.h"

#include <algorithm>

namespace power_mod {

void StorePower(PowerTable& table, const PowerEntry& entry) {
  for (PowerEntry& stored : table) {
    if (stored.id != entry.id) continue;
    stored.power = entry.power;
    stored.colour = entry.colour;
    return;
  }
  table.push_back(entry);
}

void ForgetPower(PowerTable& table, std::int32_t id) {
  table.erase(std::remove_if(table.begin(), table.end(),
                             [id](const PowerEntry& entry) { return entry.id == id; }),
              table.end());
}

const PowerEntry* FindPower(const PowerTable& table, std::int32_t id) {
  for (const PowerEntry& entry : table) {
    // Points into the vector, so it holds only until the next append or erase.
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

}  // namespace power_mod
