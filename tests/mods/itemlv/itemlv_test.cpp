// mod_itemlv through the real path: the built mod loaded and started by the loader stand-in,
// its hooks patched into the simulated host, icons drawn through the host addresses.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using hostsim::Routine;

// The top byte is the alpha, as in the opaque black 0xFF000000 expected for the text, so all three
// badge colours are opaque.
constexpr std::uint32_t kLevelColour = 0xFFB7D1F8;
constexpr std::uint32_t kPlusColour = 0xFFF9B8B8;
constexpr std::uint32_t kAppColour = 0xFFB8F9D7;
constexpr std::uint16_t kAppMarker = 20000;
// Fits in 16 bits, so the narrowing to the icon's item_id loses nothing.
constexpr std::uint32_t kItemId = 4321;
// Four different bytes, so a lookup that read only half of the value, or read it at the wrong
// offset, would show up as a different number.
constexpr std::uint32_t kParam = 0x12345678;

// An address no mod may read: Start of a mod without settings must not touch `dir`.
const char* const kUnreadableDir = reinterpret_cast<const char*>(std::uintptr_t{1});

// What one badge drawing left in the event log.
struct Badge {
  std::string text;
  std::int32_t left, top, right, bottom;
  std::uint32_t colour;
};

// The badge drawn since the log was last cleared; false when none was drawn. A badge is
// exactly one FillRectangle followed by one WriteTextPlain of the measured text.
bool DrawnBadge(Badge* badge) {
  // The three lists are judged together. All empty means no badge and is no failure; any other mix
  // than one of each is a test failure and also returns false. In both cases the caller's Badge is
  // left untouched.
  const auto fills = hostsim::EventsOf(Routine::kFillRectangle);
  const auto texts = hostsim::EventsOf(Routine::kWriteTextPlain);
  const auto measures = hostsim::EventsOf(Routine::kMeasureText);
  if (fills.empty() && texts.empty() && measures.empty()) return false;
  EXPECT_EQ(fills.size(), 1u);
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(measures.size(), 1u);
  // EXPECT_EQ records a failure but carries on, so this guard keeps the [0] accesses below off an
  // empty list.
  if (fills.size() != 1 || texts.size() != 1 || measures.size() != 1) return false;
  const hostsim::Event& fill = fills[0];
  const hostsim::Event& text = texts[0];
  EXPECT_EQ(fill.receiver, hostsim::addr::kOverlayRenderer);
  EXPECT_EQ(text.receiver, hostsim::addr::kTextRenderer);
  EXPECT_EQ(text.Word(3), 0xFF000000u) << "badge text is opaque black";
  EXPECT_EQ(text.Int(1), fill.Int(0)) << "text starts at the rectangle's left";
  EXPECT_EQ(text.Int(2), fill.Int(1)) << "text starts at the rectangle's top";
  EXPECT_EQ(measures[0].text, text.text) << "the measured text is the one drawn";
  *badge = {text.text, fill.Int(0), fill.Int(1), fill.Int(2), fill.Int(3), fill.Word(4)};
  return true;
}

// Gives each test a freshly prepared host with the mod loaded and started, so a test only has to
// create items and draw. Icons come from IconOf, and DrawAndGetBadge turns one drawing into a
// Badge by way of DrawnBadge.
class ItemlvTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before the mod is loaded into a host that is not ready.
    if (HasFatalFailure()) return;
    mod_ = &LoadMod("itemlv");
    mod_->StartRaw(kUnreadableDir);
  }

  // An item of `type` with a findable ItemRecord, and an icon of it.
  void* IconOf(std::uint16_t type, hostsim::ItemIconSpec icon = {}) {
    hostsim::ItemSpec item;
    item.id = kItemId;
    item.type = type;
    hostsim::NewItem(item);
    // Overwrites whatever item_id the caller's spec carried, so the icon refers to the item just
    // created.
    icon.item_id = static_cast<std::uint16_t>(kItemId);
    return hostsim::NewItemIcon(icon);
  }

  // Draws the icon at (x, y) and returns whether a badge was drawn.
  bool DrawAndGetBadge(void* icon, Badge* badge, std::int32_t x = 100, std::int32_t y = 200) {
    // DrawnBadge accepts exactly one event of each kind, so events from earlier drawings have to
    // go first.
    hostsim::ClearEvents();
    hostsim::game::DrawItemIcon(icon, x, y);
    EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIcon), 1u) << "the host draws the icon";
    return DrawnBadge(badge);
  }

  loader::Mod* mod_ = nullptr;
};

// One badge-table case: the item type, the icon's values, the plus value its parameter leads
// to (when `param_record`), and the badge expected ("" for none).
struct BadgeCase {
  // Becomes part of the generated test's name, so it must be unique in the table and made only of
  // letters, digits and underscores.
  const char* name;
  std::uint16_t type;
  hostsim::ItemIconSpec icon;
  // When false, no parameter record is created and `plus` is ignored, even if the icon carries a
  // parameter.
  bool param_record;
  std::int32_t plus;
  const char* text;
  // Not compared when `text` is empty.
  std::uint32_t colour;
};

// Values not given here, the gate among them, keep the defaults of ItemIconSpec. At most five
// parts are taken; further ones are ignored, and missing ones keep their default.
hostsim::ItemIconSpec Icon(std::uint16_t marker, std::uint16_t level, std::uint32_t param,
                           std::vector<std::uint16_t> parts = {}) {
  hostsim::ItemIconSpec wanted;
  wanted.marker = marker;
  wanted.level = level;
  wanted.param = param;
  for (std::size_t i = 0; i < parts.size() && i < 5; ++i) wanted.parts[i] = parts[i];
  return wanted;
}

// The rows pin the order of choice: level types show "Lv" even for 0 and ignore the marker; plus
// types show a nonzero plus value first and fall back to "App"; "App" needs marker 20000 and level
// 0. The sum of type 59 ignores the level, so 1+2+3+4+5 gives "Lv15" despite level 99. Five parts
// of 65535 give 327675, where a 16-bit sum would wrap to 65531. The plus sign is a fixed prefix,
// hence "+-4", and INT32_MIN gives the longest plus text, 12 characters.
const BadgeCase kBadgeCases[] = {
    {"Level49", 49, Icon(0, 7, 0), false, 0, "Lv7", kLevelColour},
    {"Level50", 50, Icon(0, 12, 0), false, 0, "Lv12", kLevelColour},
    {"LevelZeroIsShown", 49, Icon(0, 0, 0), false, 0, "Lv0", kLevelColour},
    {"LevelNeverApp", 50, Icon(kAppMarker, 0, 0), false, 0, "Lv0", kLevelColour},
    {"LevelIgnoresParam", 49, Icon(0, 3, kParam), true, 9, "Lv3", kLevelColour},
    {"LevelLargest", 50, Icon(0, 65535, 0), false, 0, "Lv65535", kLevelColour},
    {"LevelSum59", 59, Icon(0, 99, 0, {1, 2, 3, 4, 5}), false, 0, "Lv15", kLevelColour},
    {"LevelSumZeroNeverApp", 59, Icon(kAppMarker, 0, 0), false, 0, "Lv0", kLevelColour},
    {"LevelSumIn32Bits", 59, Icon(0, 0, 0, {65535, 65535, 65535, 65535, 65535}), false, 0,
     "Lv327675", kLevelColour},
    {"Plus", 11, Icon(0, 0, kParam), true, 7, "+7", kPlusColour},
    {"PlusBeatsApp", 88, Icon(kAppMarker, 0, kParam), true, 3, "+3", kPlusColour},
    {"PlusNegative", 20, Icon(0, 0, kParam), true, -4, "+-4", kPlusColour},
    {"PlusLongest", 1, Icon(0, 0, kParam), true, INT32_MIN, "+-2147483648", kPlusColour},
    {"PlusWithoutParamIsApp", 5, Icon(kAppMarker, 0, 0), true, 7, "App", kAppColour},
    {"PlusWithoutParamNoMarker", 5, Icon(0, 0, 0), true, 7, "", 0},
    {"PlusZeroIsApp", 25, Icon(kAppMarker, 0, kParam), true, 0, "App", kAppColour},
    {"PlusZeroNoMarker", 25, Icon(0, 0, kParam), true, 0, "", 0},
    {"PlusNoRecordIsApp", 81, Icon(kAppMarker, 0, kParam), false, 0, "App", kAppColour},
    {"PlusNoRecordNoMarker", 81, Icon(0, 0, kParam), false, 0, "", 0},
    {"PlusNoRecordLevelSet", 81, Icon(kAppMarker, 1, kParam), false, 0, "", 0},
    {"App", 12, Icon(kAppMarker, 0, 0), false, 0, "App", kAppColour},
    {"AppIgnoresParam", 21, Icon(kAppMarker, 0, kParam), true, 6, "App", kAppColour},
    {"AppNeedsLevelZero", 12, Icon(kAppMarker, 1, 0), false, 0, "", 0},
    {"AppNeedsMarker", 12, Icon(19999, 0, 0), false, 0, "", 0},
    {"AppTypeZero", 0, Icon(kAppMarker, 0, 0), false, 0, "App", kAppColour},
    {"NoBadge", 300, Icon(0, 0, kParam), true, 5, "", 0},
};

// Joins the loaded-mod fixture with one table row, so the mod is loaded anew for every row.
class BadgeTable : public ItemlvTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(BadgeTable, ChoosesTextAndColour) {
  const BadgeCase& c = GetParam();
  // The record has to exist before the drawing, since the plus value is looked up while the icon
  // is drawn.
  if (c.param_record) hostsim::NewItemParam(kParam, c.plus);
  void* icon = IconOf(c.type, c.icon);
  Badge badge;
  const bool drawn = DrawAndGetBadge(icon, &badge);
  // An empty expected text means that no badge may appear. The return skips the comparisons below,
  // because the Badge was not filled in.
  if (c.text[0] == '\0') {
    EXPECT_FALSE(drawn) << "unexpected badge \"" << badge.text << "\"";
    return;
  }
  // Fatal on purpose: without a badge the colour read below would be uninitialised.
  ASSERT_TRUE(drawn);
  EXPECT_EQ(badge.text, c.text);
  EXPECT_EQ(badge.colour, c.colour);
}

// Names each test after its row, as in Kinds/BadgeTable.ChoosesTextAndColour/Level49, instead of
// by index.
INSTANTIATE_TEST_SUITE_P(Kinds, BadgeTable, ::testing::ValuesIn(kBadgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares no value with the list in the next test, which holds the neighbours of these ranges. A
// type moved from one group to the other in the mod has to move here too.
const std::uint16_t kPlusTypes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 20,
                                    22, 23, 24, 25, 26, 27, 81, 82, 83, 84, 88};

TEST_F(ItemlvTest, EveryPlusTypeShowsItsPlusValueFromTheParameterLookup) {
  for (const std::uint16_t type : kPlusTypes) {
    SCOPED_TRACE(type);
    // The loop shares one loaded mod, so the host is reset for each type and the parameter record
    // is created again afterwards.
    hostsim::Reset();
    hostsim::NewItemParam(kParam, 5);
    Badge badge;
    // Marker 0 rules out "App", so the badge can come only from the plus value.
    ASSERT_TRUE(DrawAndGetBadge(IconOf(type, Icon(0, 0, kParam)), &badge));
    EXPECT_EQ(badge.text, "+5");
    EXPECT_EQ(badge.colour, kPlusColour);
    const auto lookups = hostsim::EventsOf(Routine::kFindItemParamRecord);
    // Fatal, because the next lines index the first lookup.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].Word(0), kParam) << "the unaligned 32-bit value, whole";
    EXPECT_EQ(lookups[0].Int(1), -1);
  }
}

TEST_F(ItemlvTest, TypesOutsideTheTablesShowOnlyAppAndNeverLookUpTheParameter) {
  // Mostly values just beside the special ones: 12 and 19 enclose the gap between plus types 11
  // and 20, 21 lies between 20 and 22, and 48, 51, 58 and 60 surround the level types 49, 50 and
  // 59.
  const std::uint16_t types[] = {0,  12, 13, 14, 15, 16, 17, 18, 19, 21,   28,
                                 48, 51, 58, 60, 80, 85, 86, 87, 89, 1000, 65535};
  for (const std::uint16_t type : types) {
    SCOPED_TRACE(type);
    hostsim::Reset();
    hostsim::NewItemParam(kParam, 5);
    Badge badge;
    EXPECT_FALSE(DrawAndGetBadge(IconOf(type, Icon(0, 0, kParam)), &badge));
    // The same type with the marker set must show "App", which proves that the missing badge above
    // came from the icon's values and not from a drawing path that does nothing.
    ASSERT_TRUE(DrawAndGetBadge(IconOf(type, Icon(kAppMarker, 0, kParam)), &badge));
    EXPECT_EQ(badge.text, "App");
    EXPECT_EQ(hostsim::CountOf(Routine::kFindItemParamRecord), 0u);
  }
}

TEST_F(ItemlvTest, GateAboveOneSuppressesEveryBadgeAndLooksNothingUp) {
  hostsim::NewItemParam(kParam, 5);
  const std::uint16_t types[] = {49, 59, 11, 12};
  // 2 is the first suppressing value. 65535 would be -1 in a signed 16-bit comparison and would
  // then pass as not above one.
  for (const std::uint16_t gate : {std::uint16_t{2}, std::uint16_t{3}, std::uint16_t{65535}}) {
    for (const std::uint16_t type : types) {
      SCOPED_TRACE(testing::Message() << "gate " << gate << " type " << type);
      // With an open gate each of these types would get a badge from these values: "Lv0" for 49
      // and 59, "+5" for 11 and "App" for 12. So only the gate can explain its absence.
      hostsim::ItemIconSpec wanted = Icon(kAppMarker, 0, kParam);
      wanted.gate = gate;
      Badge badge;
      EXPECT_FALSE(DrawAndGetBadge(IconOf(type, wanted), &badge));
      // The gate has to be tested before the item is looked up, not just before the badge is
      // drawn.
      EXPECT_EQ(hostsim::CountOf(Routine::kFindItemRecord), 0u);
    }
  }
}

TEST_F(ItemlvTest, GateOfOneOrZeroKeepsTheBadge) {
  // Both values on the open side of the limit; the test above starts at 2.
  for (const std::uint16_t gate : {std::uint16_t{0}, std::uint16_t{1}}) {
    SCOPED_TRACE(gate);
    hostsim::ItemIconSpec wanted = Icon(0, 4, 0);
    wanted.gate = gate;
    Badge badge;
    ASSERT_TRUE(DrawAndGetBadge(IconOf(49, wanted), &badge));
    EXPECT_EQ(badge.text, "Lv4");
  }
}

TEST_F(ItemlvTest, ItemWithoutRecordGetsNoBadgeButItsIcon) {
  hostsim::ItemSpec item;
  item.id = kItemId;
  item.type = 49;
  // The item exists but its lookup finds nothing, so its type is unknown. Even the "App" marker
  // set below must then give no badge.
  item.findable = false;
  hostsim::NewItem(item);
  hostsim::ItemIconSpec wanted = Icon(kAppMarker, 0, 0);
  wanted.item_id = static_cast<std::uint16_t>(kItemId);
  Badge badge;
  EXPECT_FALSE(DrawAndGetBadge(hostsim::NewItemIcon(wanted), &badge));
  // That the icon itself is still drawn is checked inside DrawAndGetBadge. Here the lookup must
  // have been tried exactly once, with the full id.
  ASSERT_EQ(hostsim::CountOf(Routine::kFindItemRecord), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindItemRecord)[0].Word(0), kItemId);
}

TEST_F(ItemlvTest, ItemIdIsWidenedWithoutSign) {
  hostsim::ItemSpec item;
  // The top bit of the 16-bit id is set: sign extension would look up 0xFFFFFFFE instead of
  // 0x0000FFFE. IconOf is not used because it always sets kItemId.
  item.id = 0xFFFE;
  item.type = 49;
  hostsim::NewItem(item);
  hostsim::ItemIconSpec wanted = Icon(0, 2, 0);
  wanted.item_id = 0xFFFE;
  Badge badge;
  ASSERT_TRUE(DrawAndGetBadge(hostsim::NewItemIcon(wanted), &badge));
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindItemRecord)[0].Word(0), 0xFFFEu);
}

TEST_F(ItemlvTest, HostDrawsTheIconFirstThenTheBadgeIsMeasuredFilledAndWritten) {
  hostsim::NewItemParam(kParam, 2);
  void* icon = IconOf(3, Icon(0, 0, kParam));
  // Cleared after the setup and right before the drawing, so that the whole log can be compared
  // with the expected order.
  hostsim::ClearEvents();
  hostsim::game::DrawItemIcon(icon, -5, 7);
  std::vector<Routine> order;
  for (const auto& event : hostsim::Events()) order.push_back(event.routine);
  // Compares the complete log, so an additional host call or a swapped step fails as well. The
  // text must be measured before the fill, because the rectangle is derived from its size.
  EXPECT_EQ(order, (std::vector<Routine>{Routine::kDrawItemIcon, Routine::kFindItemRecord,
                                         Routine::kFindItemParamRecord, Routine::kMeasureText,
                                         Routine::kFillRectangle, Routine::kWriteTextPlain}));
  // The first event is the host's own drawing. It must get the icon and the coordinates unchanged
  // through the hook, the negative x included.
  const hostsim::Event& drawn = hostsim::Events()[0];
  EXPECT_EQ(drawn.receiver, reinterpret_cast<std::uintptr_t>(icon));
  EXPECT_EQ(drawn.Int(0), -5);
  EXPECT_EQ(drawn.Int(1), 7);

  const hostsim::Event measure = hostsim::EventsOf(Routine::kMeasureText)[0];
  EXPECT_EQ(measure.receiver, hostsim::addr::kDefaultFont);
  EXPECT_EQ(measure.text, "+2");
  EXPECT_EQ(measure.Float(2), 1.0f);
  EXPECT_EQ(measure.read[2], 0u) << "width zeroed before measuring";
  EXPECT_EQ(measure.read[3], 0u) << "height zeroed before measuring";
}

TEST_F(ItemlvTest, MeasuredTextHangsFromTheIconsBottomRightCorner) {
  hostsim::SetMeasuredSize("Lv7", 20, 12);
  Badge badge;
  ASSERT_TRUE(DrawAndGetBadge(IconOf(49, Icon(0, 7, 0)), &badge, 100, 200));
  // The icon is 32 by 32, so its corner is at (132, 232). Taking off the measured 20 by 12 gives
  // left 112 and top 220.
  EXPECT_EQ(badge.left, 112);
  EXPECT_EQ(badge.top, 220);
  EXPECT_EQ(badge.right, 132);
  EXPECT_EQ(badge.bottom, 232);
  // WriteTextPlain's (left, top) equal the rectangle's: checked by DrawnBadge.
}

TEST_F(ItemlvTest, BadgeWiderThanTheIconReachesPastItsLeftEdge) {
  hostsim::SetMeasuredSize("Lv7", 50, 40);
  Badge badge;
  ASSERT_TRUE(DrawAndGetBadge(IconOf(49, Icon(0, 7, 0)), &badge, 0, 0));
  // There is no clamping: 32 - 50 gives -18 and 32 - 40 gives -8, while the right and bottom edges
  // stay on the icon's corner.
  EXPECT_EQ(badge.left, -18);
  EXPECT_EQ(badge.top, -8);
  EXPECT_EQ(badge.right, 32);
  EXPECT_EQ(badge.bottom, 32);
}

struct BoxCase {
  std::int32_t w, h;
  // Each is the centring offset plus the icon's 32 pixels: a width of 40 gives (40 - 32) / 2 + 32
  // = 36, and a width of -8 gives -20 + 32 = 12.
  std::int32_t corner_dx, corner_dy;  // badge's bottom-right corner from the box's (x, y)
};

TEST_F(ItemlvTest, BoxedIconGetsItsBadgeOnTheCentredIcon) {
  // (w - 32) / 2 in signed arithmetic, cut toward zero: 31 gives 0, 29 gives -1.
  const BoxCase cases[] = {{32, 32, 32, 32}, {40, 40, 36, 36}, {24, 24, 28, 28}, {40, 24, 36, 28},
                           {31, 29, 32, 31}, {33, 35, 32, 33}, {0, 0, 16, 16},   {-8, 100, 12, 66}};
  // One icon serves every case, as only the box changes. Odd sizes below 32 tell division from an
  // arithmetic shift: for 31, a shift would give -1 and a corner at 31 instead of 32.
  void* icon = IconOf(49, Icon(0, 5, 0));
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    hostsim::ClearEvents();
    hostsim::game::DrawItemIconInBox(icon, 300, -40, c.w, c.h);
    const auto boxed = hostsim::EventsOf(Routine::kDrawItemIconInBox);
    ASSERT_EQ(boxed.size(), 1u);
    // The host must get the original box, not the centred position worked out for the badge.
    // Arguments are logged as unsigned words, hence the cast of -40.
    EXPECT_EQ(boxed[0].args, (std::vector<std::uint32_t>{300, static_cast<std::uint32_t>(-40),
                                                         static_cast<std::uint32_t>(c.w),
                                                         static_cast<std::uint32_t>(c.h)}));
    Badge badge;
    ASSERT_TRUE(DrawnBadge(&badge));
    EXPECT_EQ(badge.right, 300 + c.corner_dx);
    EXPECT_EQ(badge.bottom, -40 + c.corner_dy);
    // No size was set for this text, so the simulator's default applies: a fixed width for each of
    // the three characters and a fixed height.
    EXPECT_EQ(badge.left, badge.right - 3 * hostsim::kMeasureCharWidth);  // "Lv5"
    EXPECT_EQ(badge.top, badge.bottom - hostsim::kMeasureHeight);
  }
}

TEST_F(ItemlvTest, BoxOfIconSizeMatchesThePlainIcon) {
  // Five parts of 1 add up to "Lv5", so the summing path is compared through both routines as
  // well.
  void* icon = IconOf(59, Icon(0, 0, 0, {1, 1, 1, 1, 1}));
  Badge plain, boxed;
  ASSERT_TRUE(DrawAndGetBadge(icon, &plain, 17, 23));
  // Removes the plain drawing's events; otherwise DrawnBadge would find two badges, and the
  // DrawItemIcon count at the end would not be 0.
  hostsim::ClearEvents();
  hostsim::game::DrawItemIconInBox(icon, 17, 23, 32, 32);
  ASSERT_TRUE(DrawnBadge(&boxed));
  EXPECT_EQ(boxed.text, plain.text);
  EXPECT_EQ(boxed.left, plain.left);
  EXPECT_EQ(boxed.top, plain.top);
  EXPECT_EQ(boxed.right, plain.right);
  EXPECT_EQ(boxed.bottom, plain.bottom);
  // The boxed routine must not reach the plain one, where the other hook could add a second badge.
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIcon), 0u);
}

TEST_F(ItemlvTest, BoxedIconWithoutBadgeIsStillDrawnByTheHost) {
  hostsim::ItemIconSpec wanted = Icon(0, 5, 0);
  // The level alone would give "Lv5"; the gate takes the badge away without stopping the host's
  // drawing.
  wanted.gate = 2;
  void* icon = IconOf(49, wanted);
  hostsim::ClearEvents();
  hostsim::game::DrawItemIconInBox(icon, 1, 2, 40, 40);
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIconInBox), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kFillRectangle), 0u);
}

TEST_F(ItemlvTest, MeasureTextAddressIsCopiedAtLoadAndTheFontReadAtEveryCall) {
  void* icon = IconOf(49, Icon(0, 1, 0));
  // The mod measures through its own copy: emptying the host cell now changes nothing.
  hostsim::Set<std::uint32_t>(reinterpret_cast<void*>(hostsim::addr::kMeasureTextCell), 0, 0);
  // The default font is swapped after the load, so a mod that had kept the earlier pointer would
  // measure with the wrong receiver.
  void* other_font = hostsim::NewBlock(64);
  hostsim::Set<void*>(reinterpret_cast<void*>(hostsim::addr::kDefaultFontGlobal), 0, other_font);
  Badge badge;
  ASSERT_TRUE(DrawAndGetBadge(icon, &badge));
  EXPECT_EQ(hostsim::EventsOf(Routine::kMeasureText)[0].receiver,
            reinterpret_cast<std::uintptr_t>(other_font));
}

TEST_F(ItemlvTest, BadgeTextBufferIsReusedForEveryBadge) {
  void* level = IconOf(49, Icon(0, 1234, 0));
  Badge first, second;
  ASSERT_TRUE(DrawAndGetBadge(level, &first));
  // Saved now because the next drawing clears the log. Word 0 is the address of the text, which
  // fits in a 32-bit word.
  const std::uint32_t first_text = hostsim::EventsOf(Routine::kWriteTextPlain)[0].Word(0);
  ASSERT_TRUE(DrawAndGetBadge(IconOf(12, Icon(kAppMarker, 0, 0)), &second));
  // The shorter text overwrites "Lv1234" in the same buffer, so without a terminator of its own it
  // would read "App234".
  EXPECT_EQ(second.text, "App");
  EXPECT_EQ(hostsim::EventsOf(Routine::kWriteTextPlain)[0].Word(0), first_text);
  EXPECT_EQ(hostsim::EventsOf(Routine::kMeasureText)[0].Word(0), first_text);
}

TEST_F(ItemlvTest, StopRemovesBothHooks) {
  void* icon = IconOf(49, Icon(0, 1, 0));
  // Both routines are then checked twice: their first bytes must equal the host's own stub again,
  // and calling them must draw the icon without a badge.
  mod_->Stop();
  for (const std::uintptr_t address :
       {hostsim::addr::kDrawItemIcon, hostsim::addr::kDrawItemIconInBox}) {
    const auto stub = hostsim::StubBytes(address);
    EXPECT_EQ(hostsim::CurrentBytes(address, stub.size()), stub);
  }
  Badge badge;
  EXPECT_FALSE(DrawAndGetBadge(icon, &badge));
  // The boxed routine is called directly, without the helper that clears the log.
  hostsim::ClearEvents();
  hostsim::game::DrawItemIconInBox(icon, 0, 0, 32, 32);
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIconInBox), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kFillRectangle), 0u);
}

// A mod loaded while the host's MeasureText cell is still empty draws no badge (it cannot size
// one) and does not crash, even once the cell is filled: the cell is read only at load.
TEST(ItemlvLoadTest, EmptyMeasureTextCellAtLoadGivesIconsWithoutBadges) {
  // The fixture is not used, because it would load the mod while the cell is filled. The host is
  // therefore laid out and reset by hand.
  hostsim::LayOut();
  hostsim::Reset();
  // A fresh copy of the file, so the load surely runs the mod's static initialisation.
  const std::string original = modtest::ModPath("itemlv");
  // Keeps the extension of the original file, from its last dot on, and places the copy beside the
  // test executable.
  const std::string copy =
      modtest::ExecutableDir() + "/itemlv_empty_cell" + original.substr(original.rfind('.'));
  {
    // The inner scope closes both streams, so the copy is completely written before it is loaded.
    std::ifstream in(original, std::ios::binary);
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  }
  void* cell = reinterpret_cast<void*>(hostsim::addr::kMeasureTextCell);
  // Kept so that the cell can be filled again right after the load.
  const auto measure_text = hostsim::Get<std::uint32_t>(cell, 0);
  hostsim::Set<std::uint32_t>(cell, 0, 0);
  auto mod = modtest::LoadModFile(copy);
  // Restored before the assertion, so a failed load does not leave later tests with an empty cell.
  // It also means that the drawings below run with a filled cell, which the mod must not pick up.
  hostsim::Set<std::uint32_t>(cell, 0, measure_text);
  ASSERT_NE(mod, nullptr);
  mod->StartRaw(kUnreadableDir);

  hostsim::ItemSpec item;
  item.id = kItemId;
  item.type = 49;
  hostsim::NewItem(item);
  hostsim::ItemIconSpec wanted = Icon(0, 3, 0);
  wanted.item_id = static_cast<std::uint16_t>(kItemId);
  void* icon = hostsim::NewItemIcon(wanted);
  hostsim::game::DrawItemIcon(icon, 0, 0);
  hostsim::game::DrawItemIconInBox(icon, 0, 0, 40, 40);
  // Both hooks still pass the call on to the host; the zero counts below show that the badge is
  // given up before anything is measured or filled.
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIcon), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawItemIconInBox), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kMeasureText), 0u);
  EXPECT_EQ(hostsim::CountOf(Routine::kFillRectangle), 0u);
  EXPECT_EQ(hostsim::ProbeFailureCount(), 0u);
  // The mod is unloaded before its file is deleted, since Windows refuses to delete a module that
  // is still loaded.
  mod.reset();
  hostsim::Reset();
  std::remove(copy.c_str());
}

}  // namespace
