// The record builders put every field at the client build's byte offset (written down here
// as plain numbers, independently of the simulator's table).
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstring>

namespace {

// Copies the field out with memcpy, so it may sit at an address T could not be read from directly,
// such as the 32-bit word at offset 74 of an item icon. T has to match the field's width, because
// sizeof T bytes are read from the offset on.
template <class T>
T At(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}
// For text stored inside the record itself, up to its terminator. A field that holds a pointer to
// text, like the map name at offset 4, goes through At<const char*> instead.
const char* TextAt(const void* record, std::size_t offset) {
  return static_cast<const char*>(record) + offset;
}

class RecordsTest : public modtest::HostTest {};

TEST_F(RecordsTest, Character) {
  void* c = hostsim::NewCharacter({.id = 3300,
                                   .kind = 1,
                                   .group3228 = 3228,
                                   .group1252 = 1252,
                                   .group1320 = 1320,
                                   .rule_enabled = 1376,
                                   .flags = 0x5A,
                                   .title_item = 2398,
                                   .height = 2.5f});
  EXPECT_EQ(At<std::int32_t>(c, 3300), 3300);
  // Several fields hold their own offset as their value, but this one holds 1, so it cannot be
  // mistaken for a number that merely names its place.
  EXPECT_EQ(At<std::int32_t>(c, 3288), 1);
  EXPECT_EQ(At<std::int32_t>(c, 3228), 3228);
  EXPECT_EQ(At<std::int32_t>(c, 1252), 1252);
  EXPECT_EQ(At<std::int32_t>(c, 1320), 1320);
  EXPECT_EQ(At<std::int32_t>(c, 1376), 1376);
  EXPECT_EQ(At<std::uint8_t>(c, 1333), 0x5A);
  EXPECT_EQ(At<std::uint16_t>(c, 2398), 2398);
  // The height is not in the character: offset 1044 holds a pointer to a second record, which has
  // the float at 268. The assertion ends the test before a null pointer would be followed.
  const void* height_source = At<const void*>(c, 1044);
  ASSERT_NE(height_source, nullptr);
  EXPECT_EQ(At<float>(height_source, 268), 2.5f);
}

TEST_F(RecordsTest, NameplateAndItem) {
  void* character = hostsim::NewCharacter({});
  void* plate = hostsim::NewNameplate(character, 0xFF00FF00);
  EXPECT_EQ(At<void*>(plate, 40), character);
  EXPECT_EQ(At<std::uint32_t>(plate, 56), 0xFF00FF00u);
  void* item = hostsim::NewItem(
      {.id = 1, .type = 25, .title_colour = "FFAA00", .name_colour = "0", .title = "Hero"});
  EXPECT_STREQ(TextAt(item, 228), "FFAA00");
  EXPECT_STREQ(TextAt(item, 247), "0");
  EXPECT_EQ(At<std::uint16_t>(item, 308), 25);
  EXPECT_STREQ(TextAt(item, 600), "Hero");
}

TEST_F(RecordsTest, InterfaceRecords) {
  void* form = hostsim::NewForm("frmSkill");
  EXPECT_STREQ(TextAt(form, 20), "frmSkill");
  void* element = hostsim::NewElement("labClock", form);
  EXPECT_STREQ(TextAt(element, 20), "labClock");
  void* cell = hostsim::NewUiCell(form);
  const void* owner = At<const void*>(cell, 12);
  ASSERT_NE(owner, nullptr);
  // Two steps lead from a cell to its form: the owner pointer at 12 of the cell, then the form
  // pointer at 128 of the owner.
  EXPECT_EQ(At<void*>(owner, 128), form);
  // A cell can lack a form in two ways. With true as second argument the owner pointer itself is
  // null; without it the owner exists and its form pointer is null, so code walking this path has
  // to check both.
  EXPECT_EQ(At<void*>(hostsim::NewUiCell(nullptr, true), 12), nullptr);
  EXPECT_EQ(At<void*>(At<void*>(hostsim::NewUiCell(nullptr), 12), 128), nullptr);
  void* cooldown = hostsim::NewSkillCooldown(7.5f, 1.25f);
  EXPECT_EQ(At<float>(cooldown, 32), 7.5f);
  EXPECT_EQ(At<float>(cooldown, 36), 1.25f);
}

TEST_F(RecordsTest, ItemIconAndParamIncludingTheUnalignedWord) {
  void* icon = hostsim::NewItemIcon({.item_id = 60,
                                     .gate = 62,
                                     .marker = 20000,
                                     .level = 70,
                                     .param = 0xA1B2C3D4,
                                     .parts = {84, 88, 92, 96, 100}});
  EXPECT_EQ(At<std::uint16_t>(icon, 60), 60);
  EXPECT_EQ(At<std::uint16_t>(icon, 62), 62);
  EXPECT_EQ(At<std::uint16_t>(icon, 66), 20000);
  EXPECT_EQ(At<std::uint16_t>(icon, 70), 70);
  const auto* bytes = static_cast<const std::uint8_t*>(icon);
  // The word starts at 74, which is not a multiple of four, and is little-endian: 0xA1B2C3D4 puts
  // D4 at 74 and A1 at 77.
  EXPECT_EQ(bytes[74], 0xD4);
  EXPECT_EQ(bytes[77], 0xA1);
  for (std::size_t offset : {84, 88, 92, 96, 100}) {
    EXPECT_EQ(At<std::uint16_t>(icon, offset), offset);
  }
  EXPECT_EQ(At<std::int32_t>(hostsim::NewItemParam(5, -7), 8), -7);
}

TEST_F(RecordsTest, MapInfoAndPicture) {
  void* info = hostsim::NewMapInfo("arena_01");
  EXPECT_STREQ(At<const char*>(info, 4), "arena_01");
  const auto* picture = static_cast<const std::uint8_t*>(hostsim::NewPicture());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(picture[i], 0);
}

}  // namespace
