// Every host routine, called through its address with its convention (the fixture fails the
// test on any stack-probe report), does its part and logs what it was given and what it read.
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstring>
#include <limits>
#include <thread>

namespace {

using hostsim::Routine;
namespace game = hostsim::game;

// Events log addresses as 32-bit words, so pointers are cut to that width before they are
// compared.
std::uint32_t W(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
// Logged floats are compared by bit pattern, not by value: 1.5f becomes 0x3FC00000.
std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

class RoutinesTest : public modtest::HostTest {
 protected:
  // Returns a reference into the calling thread's log, not a copy. A wrong count is reported
  // without ending the test, so a return value is still needed: the first match when there are
  // several, or a static empty event when there is none. Callers that index into args or read
  // should bear in mind that the empty event has no words there.
  const hostsim::Event& Only(Routine routine) {
    const std::size_t count = hostsim::CountOf(routine);
    EXPECT_EQ(count, 1u) << hostsim::RoutineName(routine) << "\n" << hostsim::DescribeAll();
    for (const hostsim::Event& event : hostsim::Events()) {
      if (event.routine == routine) return event;
    }
    static const hostsim::Event none{};
    return none;
  }
};

TEST_F(RoutinesTest, DrawNameplateReadsTheColourAtDrawTimeAndSetsVisibility) {
  void* character = hostsim::NewCharacter({});
  void* plate = hostsim::NewNameplate(character, 0xFF112233);
  // The colour changes after the plate was built with 0xFF112233. The log must show 0xFFABCDEF,
  // which proves that the routine reads the field when it draws.
  hostsim::Set<std::uint32_t>(plate, 56, 0xFFABCDEF);
  hostsim::SetNameplateShown(0);
  // 9 is neither of the two visibility values used here, so finding 0 afterwards proves that the
  // draw wrote the byte.
  hostsim::Set<std::uint8_t>(plate, 73, 9);
  game::DrawNameplate(plate, 1.5f, -2.0f, 3.25f);
  const hostsim::Event& e = Only(Routine::kDrawNameplate);
  EXPECT_EQ(e.receiver, W(plate));
  EXPECT_EQ(e.read, (std::vector<std::uint32_t>{0xFFABCDEF, W(character), Bits(1.5f), Bits(-2.0f),
                                                Bits(3.25f), 0}));
  EXPECT_EQ(hostsim::Get<std::uint8_t>(plate, 73), 0);
  hostsim::SetNameplateShown(1);
  // From here on the log holds two draws, so Only would fail for this routine; the second draw is
  // checked through the plate's byte.
  game::DrawNameplate(plate, 0, 0, 0);
  EXPECT_EQ(hostsim::Get<std::uint8_t>(plate, 73), 1);
}

TEST_F(RoutinesTest, LookupsFindRegisteredRecordsAndNullOtherwise) {
  void* item = hostsim::NewItem({.id = 77, .type = 25});
  // The record is built but kept out of the lookup, so the search for 78 has to give null just
  // like a search for an id that was never used.
  hostsim::NewItem({.id = 78, .findable = false});
  void* param = hostsim::NewItemParam(0x1000, -5);
  void* character = hostsim::NewCharacter({.id = 9001});
  hostsim::NewCharacter({.id = 9002, .in_lookup = false});
  EXPECT_EQ(game::FindItemRecord(77), item);
  EXPECT_EQ(game::FindItemRecord(78), nullptr);
  EXPECT_EQ(game::FindItemParamRecord(0x1000), param);
  EXPECT_EQ(game::FindItemParamRecord(0x1001), nullptr);
  EXPECT_EQ(game::FindCharacterById(9001), character);
  EXPECT_EQ(game::FindCharacterById(9002), nullptr);
  // Index 0 is the successful search, as events stand in call order. The call passed one argument,
  // yet the log has a second word, 0xFFFFFFFF, which the routine also received.
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindItemParamRecord)[0].args,
            (std::vector<std::uint32_t>{0x1000, 0xFFFFFFFF}));
  // The receiver is the value stored at this address, read at run time. The text and drawing
  // routines further down differ: there the fixed address itself is the receiver.
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindCharacterById)[0].receiver,
            *reinterpret_cast<std::uint32_t*>(0x664C9C));
}

TEST_F(RoutinesTest, TextAndOverlayDrawingAreLoggedWithTheirReceivers) {
  game::WriteText("12:34", 10, -20, 0xFFFFFFFF, 0xFF000000);
  game::WriteTextPlain("Lv5", 3, 4, 0xFF000000);
  game::FillRectangle(1, 2, 3, 4, 0xFFB7D1F8);
  game::DrawPicture(5, 6, 0x50000100);
  const hostsim::Event& text = Only(Routine::kWriteText);
  EXPECT_EQ(text.receiver, 0x66A730u);
  EXPECT_EQ(text.text, "12:34");
  // Word 0 of the arguments is the text pointer, so the coordinates are words 1 and 2 and the
  // colours words 3 and 4. Int reads a word as signed, which brings back -20.
  EXPECT_EQ(text.Int(1), 10);
  EXPECT_EQ(text.Int(2), -20);
  EXPECT_EQ(text.Word(3), 0xFFFFFFFFu);
  EXPECT_EQ(text.Word(4), 0xFF000000u);
  const hostsim::Event& plain = Only(Routine::kWriteTextPlain);
  EXPECT_EQ(plain.receiver, 0x66A730u);
  EXPECT_EQ(plain.text, "Lv5");
  const hostsim::Event& fill = Only(Routine::kFillRectangle);
  EXPECT_EQ(fill.receiver, 0x654000u);
  EXPECT_EQ(fill.args, (std::vector<std::uint32_t>{1, 2, 3, 4, 0xFFB7D1F8}));
  EXPECT_EQ(Only(Routine::kDrawPicture).receiver, 0x654000u);
}

TEST_F(RoutinesTest, MeasureTextUsesTheRuleOrAnOverrideOnTheDefaultFont) {
  std::int32_t size[2] = {0, 0};
  game::MeasureText("abc", size, 1.0f);
  EXPECT_EQ(size[0], 21);
  EXPECT_EQ(size[1], 12);
  hostsim::SetMeasuredSize("App", 20, 12);
  // The output array is filled with 5 and 6 beforehand. The event then lists the size written, 20
  // and 12, followed by what the array held before the call.
  std::int32_t other[2] = {5, 6};
  game::MeasureText("App", other, 1.0f);
  EXPECT_EQ(other[0], 20);
  const auto events = hostsim::EventsOf(Routine::kMeasureText);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].receiver, *reinterpret_cast<std::uint32_t*>(0x66A740));
  EXPECT_EQ(events[0].Float(2), 1.0f);
  EXPECT_EQ(events[1].read, (std::vector<std::uint32_t>{20, 12, 5, 6}));
}

TEST_F(RoutinesTest, ServerTimeTextBecomesCurrentWhenTheRoutineRuns) {
  // The address holds a pointer to the holder, and the text lies inside the holder at 840. The
  // same place is read before and after the update: setting the pending text leaves it empty until
  // the routine runs.
  const char* holder = *reinterpret_cast<char**>(0x6C2508);
  hostsim::SetPendingServerTimeText("[02-23 14:05:33:123]");
  EXPECT_STREQ(holder + 840, "");
  game::ServerTimeUpdate(7);
  EXPECT_STREQ(holder + 840, "[02-23 14:05:33:123]");
  EXPECT_EQ(Only(Routine::kServerTimeUpdate).args, (std::vector<std::uint32_t>{7}));
}

TEST_F(RoutinesTest, ClockRoutinesFormsAndCaptions) {
  hostsim::SetLabelLookupResult(2);
  EXPECT_EQ(game::LabelLookup(), 2);
  game::ClockUpdate(0xFFFFFF00u);
  void* form = hostsim::NewForm("frmMinimap");
  void* label = hostsim::NewElement("labClock", form);
  hostsim::NewElement("labOther");
  EXPECT_EQ(game::FindForm("frmMinimap"), form);
  // Form names are matched with their case, so a lower-case m finds nothing.
  EXPECT_EQ(game::FindForm("frmminimap"), nullptr);
  EXPECT_EQ(game::FindFormElement(form, "labClock"), label);
  // labOther was created without a form. The element exists, but a search within this form does
  // not find it.
  EXPECT_EQ(game::FindFormElement(form, "labOther"), nullptr);
  game::SetLabelCaption(label, "14:05:36 23.02.26");
  EXPECT_EQ(hostsim::ElementCaption(label), "14:05:36 23.02.26");
  EXPECT_EQ(Only(Routine::kSetLabelCaption).text, "14:05:36 23.02.26");
  EXPECT_EQ(Only(Routine::kClockUpdate).Word(0), 0xFFFFFF00u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindForm)[0].receiver, 0x66A288u);
}

TEST_F(RoutinesTest, EnemyRoutines) {
  void* info = hostsim::NewMapInfo("arena_01");
  hostsim::SetEnterMapResult(-3);
  EXPECT_EQ(game::EnterMap(info), -3);
  EXPECT_EQ(Only(Routine::kEnterMap).text, "arena_01");
  game::RenderFrame(reinterpret_cast<void*>(0x1000));
  EXPECT_EQ(Only(Routine::kRenderFrame).receiver, 0x1000u);

  // The 55 is there to be overwritten: setting a circle replaces field 1320 with kCircleClobber,
  // while the event keeps the 55 it read first. A caller that needs the field afterwards must save
  // it before the call and put it back.
  void* a = hostsim::NewCharacter({.id = 1, .group1320 = 55});
  void* b = hostsim::NewCharacter({.id = 2});
  hostsim::SetHostileAnswer(1);
  EXPECT_EQ(game::IsHostile(0xABC, a, b), 1);
  EXPECT_EQ(Only(Routine::kIsHostile).args, (std::vector<std::uint32_t>{0xABC, W(a), W(b)}));

  game::SetCharacterCircle(a, 2);
  EXPECT_EQ(hostsim::CharacterCircle(a), 2);
  EXPECT_EQ(hostsim::Get<std::int32_t>(a, 1320), hostsim::kCircleClobber);
  EXPECT_EQ(Only(Routine::kSetCharacterCircle).read[0], 55u);

  void* picture = hostsim::NewPicture();
  game::InitPicture(picture, 0, 0);
  // The last argument is 64 bits wide and takes two words in the log, the low one first:
  // 0x0000000100000002 appears as 2, 1.
  game::LoadPicture(picture, "texture\\mods\\vornik.mod.enemy\\warning.png", 32, 32, 0, 0, 0,
                    0x0000000100000002ull);
  // The value to draw with is the sum of the picture's first two words, and it exists once the
  // picture has been loaded. DrawPicture recognises the value and logs the path it was loaded
  // from.
  const std::uint32_t value =
      hostsim::Get<std::uint32_t>(picture, 0) + hostsim::Get<std::uint32_t>(picture, 4);
  EXPECT_EQ(value, hostsim::LoadedPictureValue(0));
  EXPECT_EQ(hostsim::LoadedPicturePath(0), "texture\\mods\\vornik.mod.enemy\\warning.png");
  const hostsim::Event& load = Only(Routine::kLoadPicture);
  // The address of the path text is not known here, so word 0 is compared with itself and the path
  // is checked through LoadedPicturePath.
  EXPECT_EQ(load.args, (std::vector<std::uint32_t>{load.args[0], 32, 32, 0, 0, 0, 2, 1}));
  game::DrawPicture(10, 20, value);
  EXPECT_EQ(Only(Routine::kDrawPicture).text, hostsim::LoadedPicturePath(0));
}

TEST_F(RoutinesTest, ServerMessageHandlerReadsItsOwnFieldsAndLeavesTheRest) {
  // The handler and ReadMessageInt32 share one cursor. The handler takes the two words of the
  // first list, the next three reads take the second list, and the cursor ends at 5. A further
  // read gives 0 and leaves the cursor where it is.
  void* message = hostsim::NewServerMessage({0x2A, 0x2B}, {9001, 1234, 0xFF00FF00});
  game::ServerMessageHandler(message, 5, 6);
  EXPECT_EQ(Only(Routine::kServerMessageHandler).read, (std::vector<std::uint32_t>{0x2A, 0x2B}));
  EXPECT_EQ(game::ReadMessageInt32(message), 9001u);
  EXPECT_EQ(game::ReadMessageInt32(message), 1234u);
  EXPECT_EQ(game::ReadMessageInt32(message), 0xFF00FF00u);
  EXPECT_EQ(game::ReadMessageInt32(message), 0u) << "past the end";
  EXPECT_EQ(hostsim::MessageCursor(message), 5u);
}

TEST_F(RoutinesTest, RemoveCharacterForgetsItAndReturnsTheTestValue) {
  hostsim::NewCharacter({.id = 31});
  hostsim::SetRemoveCharacterResult(0x77);
  // The result is just the preset 0x77 and says nothing about the removal itself, so the search at
  // the end has to show that the character is gone.
  EXPECT_EQ(game::RemoveCharacter(31, 4), 0x77u);
  EXPECT_EQ(Only(Routine::kRemoveCharacter).read, (std::vector<std::uint32_t>{0x77, 1}));
  EXPECT_EQ(game::FindCharacterById(31), nullptr);
}

TEST_F(RoutinesTest, QueryFlagAndProjection) {
  void* flagged = hostsim::NewCharacter({.id = 1, .query_flag = 1});
  void* plain = hostsim::NewCharacter({.id = 2});
  EXPECT_EQ(game::QueryCharacterFlag(flagged), 1);
  EXPECT_EQ(game::QueryCharacterFlag(plain), 0);
  std::int32_t sx = 0, sy = 0;
  game::ProjectToScreen(10.7f, 20.2f, 5.9f, &sx, &sy);
  // Each coordinate is truncated before the sums: x is 400 + 10, and y is 300 + 20 - 5 = 315.
  // Subtracting first would give 20.2 - 5.9 = 14.3 and so 314.
  EXPECT_EQ(sx, 410);
  EXPECT_EQ(sy, 315);
  const hostsim::Event& projection = Only(Routine::kProjectToScreen);
  EXPECT_EQ(projection.receiver, *reinterpret_cast<std::uint32_t*>(0x6007DC));
  EXPECT_EQ(projection.Float(2), 5.9f);
}

TEST(ProjectPoint, OutOfRangeValuesTruncateAsTheProcessorDoesAndSumsWrap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A value that is NaN or too large for 32 bits converts to 0x80000000, and the screen centre is
  // added after that: 0x80000000 + 400 is 0x80000190. In the last case the conversion fits but the
  // sum wraps: 0x7FFFFF80 + 400 gives 0x80000110. The first case shows truncation towards zero for
  // both signs.
  const struct {
    float x, y, z;
    std::int32_t sx, sy;
  } cases[] = {
      {-0.9f, 0.9f, 0.0f, 400, 300},
      {1e20f, 0.0f, 0.0f, static_cast<std::int32_t>(0x80000190u), 300},
      {nan, nan, 0.0f, static_cast<std::int32_t>(0x80000190u),
       static_cast<std::int32_t>(0x8000012Cu)},
      {2147483520.0f, 0.0f, -2147483520.0f, static_cast<std::int32_t>(0x80000110u),
       static_cast<std::int32_t>(0x800000ACu)},
  };
  for (const auto& c : cases) {
    std::int32_t sx = 0, sy = 0;
    hostsim::ProjectPoint(c.x, c.y, c.z, &sx, &sy);
    EXPECT_EQ(sx, c.sx) << c.x;
    EXPECT_EQ(sy, c.sy) << c.y << " " << c.z;
  }
}

TEST_F(RoutinesTest, ControlClickLogsAllFiveArgumentsAndTheName) {
  void* control = hostsim::NewElement("btnDiscord");
  game::HandleControlClick(control, 1, 2, 3, 4);
  const hostsim::Event& click = Only(Routine::kHandleControlClick);
  EXPECT_EQ(click.args, (std::vector<std::uint32_t>{W(control), 1, 2, 3, 4}));
  EXPECT_EQ(click.text, "btnDiscord");
}

TEST_F(RoutinesTest, CellsAndCooldownsLogTheirFormAndTimes) {
  void* form = hostsim::NewForm("frmSkill");
  void* cell = hostsim::NewUiCell(form);
  void* orphan = hostsim::NewUiCell(nullptr, true);
  game::DrawUiCell(cell, 100, 200);
  game::DrawUiCell(orphan, 1, 2);
  const auto cells = hostsim::EventsOf(Routine::kDrawUiCell);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].text, "frmSkill");
  EXPECT_EQ(cells[0].read[1], W(form));
  // The orphan's owner pointer is null, so there is nothing to follow to a form, and both words
  // are logged as 0.
  EXPECT_EQ(cells[1].read, (std::vector<std::uint32_t>{0, 0}));
  void* cooldown = hostsim::NewSkillCooldown(10.5f, 2.25f);
  game::DrawSkillCooldown(cooldown, 100, 200);
  const hostsim::Event& drawn = Only(Routine::kDrawSkillCooldown);
  EXPECT_EQ(drawn.ReadFloat(0), 10.5f);
  EXPECT_EQ(drawn.ReadFloat(1), 2.25f);
}

TEST_F(RoutinesTest, ItemIconsAreLoggedWithTheirItem) {
  void* icon = hostsim::NewItemIcon({.item_id = 501});
  game::DrawItemIcon(icon, 5, 6);
  game::DrawItemIconInBox(icon, 1, 2, 40, 24);
  EXPECT_EQ(Only(Routine::kDrawItemIcon).read, (std::vector<std::uint32_t>{501}));
  // The box call logs its position and size as arguments; the icon is not among them.
  EXPECT_EQ(Only(Routine::kDrawItemIconInBox).args, (std::vector<std::uint32_t>{1, 2, 40, 24}));
}

TEST_F(RoutinesTest, GetTitleTextFillsTheHostsTextAndColour) {
  char buffer[16];
  std::uint32_t colour = 0;
  EXPECT_EQ(game::GetTitleText(5, buffer, &colour), 10);
  EXPECT_STREQ(buffer, hostsim::kHostTitleText);
  EXPECT_EQ(colour, hostsim::kHostTitleColour);
  hostsim::SetHostTitle(6, "a title of twenty ch", 0xFF0000FF);
  // The return value is the length of the full title, 20, although the copy is cut to 15
  // characters and a terminator. No buffer size is passed, so a caller must offer at least 16
  // bytes and must not take the result as the length of what it received.
  EXPECT_EQ(game::GetTitleText(6, buffer, &colour), 20);
  EXPECT_STREQ(buffer, "a title of twen");
  EXPECT_EQ(colour, 0xFF0000FFu);
}

// Each thread records into a log of its own: the host's thread can call routines and read its
// events while another thread works with the simulator. One call path gives one depth.
TEST_F(RoutinesTest, EachThreadRecordsIntoItsOwnLog) {
  game::RenderFrame();
  std::size_t other_count = 0;
  std::uint32_t other_depth = 0;
  std::thread other([&] {
    game::RenderFrame();
    game::RenderFrame();
    // The counts are taken inside the thread, because its log can be read from nowhere else. The
    // join further down makes the two plain variables ready for the checks.
    other_count = hostsim::CountOf(Routine::kRenderFrame);
    other_depth = hostsim::Events().at(1).depth;
  });
  other.join();
  EXPECT_EQ(other_count, 2u);
  // Only also requires a count of one here, so it would fail if the other thread's two calls had
  // reached this log.
  EXPECT_EQ(Only(Routine::kRenderFrame).depth, other_depth);
  EXPECT_GT(other_depth, 0u);
}

}  // namespace
