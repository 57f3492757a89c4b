// The PowerTable's order rules on their own: an update stays in place, a new id goes to the
// end, a removal closes the gap without reordering.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "power_table.h"

namespace {

using power_mod::PowerEntry;
using power_mod::PowerTable;

// Lists ids in iteration order, so one comparison checks order, count and duplicates together.
std::vector<std::int32_t> Ids(const PowerTable& table) {
  std::vector<std::int32_t> ids;
  for (const PowerEntry& entry : table) ids.push_back(entry.id);
  return ids;
}

// Both ends are included. Each power is ten times its id, so a lookup that returned a neighbour's
// entry would show.
PowerTable TableOfIds(std::int32_t first, std::int32_t last) {
  PowerTable table;
  for (std::int32_t id = first; id <= last; ++id) power_mod::StorePower(table, {id, id * 10, 0});
  return table;
}

TEST(PowerTable, UpdateKeepsThePlaceAndNewIdsAppendBeyondSixtyFour) {
  PowerTable table = TableOfIds(1, 70);
  // Id 5 is already stored, so this overwrites its 50 with -1 and the table stays at 70 entries.
  // Id 71 is new and makes it 71.
  power_mod::StorePower(table, {5, -1, 0xFF00FF00});
  power_mod::StorePower(table, {71, 7, 0xFF0000FF});

  std::vector<std::int32_t> expected;
  for (std::int32_t id = 1; id <= 71; ++id) expected.push_back(id);
  EXPECT_EQ(Ids(table), expected);
  // Stops the test here if the entry is missing, before the next lines dereference the result.
  ASSERT_NE(power_mod::FindPower(table, 5), nullptr);
  EXPECT_EQ(power_mod::FindPower(table, 5)->power, -1);
  EXPECT_EQ(power_mod::FindPower(table, 5)->colour, 0xFF00FF00u);
  EXPECT_EQ(power_mod::FindPower(table, 71)->power, 7);
  EXPECT_EQ(power_mod::FindPower(table, 70)->power, 700);
  EXPECT_EQ(power_mod::FindPower(table, 72), nullptr);
}

TEST(PowerTable, ForgetRemovesOnlyThatIdAndKeepsTheOrder) {
  PowerTable table = TableOfIds(1, 6);
  // The ids go from 1 2 3 4 5 6 to 1 2 4 5 6, then to 2 4 5 6. Id 99 was never stored, and
  // forgetting it must change nothing.
  power_mod::ForgetPower(table, 3);
  power_mod::ForgetPower(table, 1);
  power_mod::ForgetPower(table, 99);
  EXPECT_EQ(Ids(table), (std::vector<std::int32_t>{2, 4, 5, 6}));
  EXPECT_EQ(power_mod::FindPower(table, 3), nullptr);
  EXPECT_EQ(power_mod::FindPower(table, 4)->power, 40);
}

}  // namespace
