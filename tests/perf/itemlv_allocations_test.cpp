// mod_itemlv draws every badge kind, and the icons without one, allocating nothing.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>

namespace {

namespace game = hostsim::game;

// Each case pairs an item type with icon fields that lead to one badge kind or to none, and both
// icon drawing routines are run on it 200 times. The helpers register the item and build its icon
// beforehand, outside the counted span. Counting filled rectangles then confirms that the expected
// badges were really drawn.
void* IconOf(std::uint32_t id, std::uint16_t type, hostsim::ItemIconSpec icon) {
  hostsim::ItemSpec item;
  item.id = id;
  item.type = type;
  hostsim::NewItem(item);
  icon.item_id = static_cast<std::uint16_t>(id);
  return hostsim::NewItemIcon(icon);
}

hostsim::ItemIconSpec Icon(std::uint16_t marker, std::uint16_t level, std::uint32_t param,
                           std::uint16_t gate = 0) {
  hostsim::ItemIconSpec wanted;
  wanted.marker = marker;
  wanted.level = level;
  wanted.param = param;
  wanted.gate = gate;
  // Nonzero parts give the level sum case something to add up, although its own level is 0.
  for (std::uint16_t& part : wanted.parts) part = 13;
  return wanted;
}

class ItemlvAllocationTest : public modtest::CountingHostTest {};

TEST_F(ItemlvAllocationTest, EveryBadgeKindDrawsWithoutAllocating) {
  StartCountedMod("itemlv", "unused");
  // The plus case refers to this record through 0x51. No record is made for 0x99, so that case
  // falls back to the App badge.
  hostsim::NewItemParam(0x51, 12);
  const struct {
    const char* name;
    void* icon;
    // Two means one badge from each of the two drawing routines, so 200 rounds give 400 filled
    // rectangles.
    std::size_t badges;  // badges per pair of drawings
  } cases[] = {
      {"level (type 49)", IconOf(1, 49, Icon(0, 77, 0)), 2},
      {"level sum (type 59)", IconOf(2, 59, Icon(0, 0, 0)), 2},
      {"plus (type 11)", IconOf(3, 11, Icon(0, 0, 0x51)), 2},
      {"plus without record -> App", IconOf(4, 11, Icon(20000, 0, 0x99)), 2},
      {"App (type 12)", IconOf(5, 12, Icon(20000, 0, 0)), 2},
      {"no badge (type 12)", IconOf(6, 12, Icon(0, 0, 0)), 0},
      {"gate 2", IconOf(7, 49, Icon(0, 1, 0, 2)), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the rectangle count from zero for each case, as the check below expects an exact
    // total.
    hostsim::ClearEvents();
    const unsigned long allocations = modtest::AllocationsDuring([&] {
      for (int i = 0; i < 200; ++i) {
        game::DrawItemIcon(c.icon, 100, 200);
        game::DrawItemIconInBox(c.icon, 100, 200, 40, 24);
      }
    });
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kFillRectangle), 200 * c.badges);
  }
}

}  // namespace
