// The PowerTable: the power and colour the server last sent for each character id, in the
// order the ids first arrived.
#pragma once

#include <cstdint>
#include <vector>

namespace power_mod {

struct PowerEntry {
  std::int32_t id;
  std::int32_t power;
  std::uint32_t colour;  // the label's text colour, 0xAARRGGBB
};

// One entry per id. Small (one entry per player in sight), so it is scanned linearly.
using PowerTable = std::vector<PowerEntry>;

// Overwrites the power and colour of the entry with `entry.id` where it stands, or appends
// `entry` at the end.
void StorePower(PowerTable& table, const PowerEntry& entry);

// Removes the entry with `id`, if any; the others keep their order.
void ForgetPower(PowerTable& table, std::int32_t id);

// The entry with `id`, or null.
const PowerEntry* FindPower(const PowerTable& table, std::int32_t id);

}  // namespace power_mod
