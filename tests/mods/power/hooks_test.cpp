// mod_power's three hooks through the real path: the built mod loaded into the simulated host,
// its hooks patched at the host addresses, the host's routines called at those addresses, and
// the assertions on the host's event log and memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "power_fixture.h"

namespace {

using hostsim::Event;
using hostsim::Routine;
using power_test::DrawLabels;
using power_test::LabelText;
using power_test::PlainPlayer;
using power_test::SendPower;
using power_test::SendValues;
namespace game = hostsim::game;

// These four are the receivers expected in the event log: the host object that a projection, a
// character lookup, a text draw and a text measurement are each called on.
constexpr std::uintptr_t kProjectionView = 0x601000;
constexpr std::uintptr_t kCharacterLookup = 0x665000;
constexpr std::uintptr_t kTextRenderer = 0x66A730;
constexpr std::uintptr_t kDefaultFont = 0x66B000;
// Written into the host's routine cells by the lifecycle tests to divert the mod's projection and
// measuring calls. Both routines are logged under their own names, so a diverted call can be told
// from a normal one.
constexpr std::uintptr_t kFillRectangle = 0x49F070;
constexpr std::uintptr_t kDrawPicture = 0x49ED60;
// Byte offsets into a character record, for tests that change a field after the record is built. A
// kind of 1 makes the record a player; the other offset holds a pointer, which may be null.
constexpr std::size_t kKindOffset = 3288;
constexpr std::size_t kHeightSourceOffset = 1044;

// The event log keeps receivers and arguments as 32-bit words, so pointers are narrowed to compare
// with them. This loses nothing only while the host and the test run with 32-bit pointers.
std::uint32_t Word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Keeps just the order of the calls. Comparing the result with a full list checks the sequence,
// the number of calls and the absence of any other logged routine in one step.
std::vector<Routine> RoutinesOf(const std::vector<Event>& events) {
  std::vector<Routine> routines;
  for (const Event& event : events) routines.push_back(event.routine);
  return routines;
}

class PowerHooksTest : public power_test::PowerTest {
 protected:
  // The mod is started before each test body, so its hooks are in place before any character is
  // created or message sent.
  void SetUp() override {
    PowerTest::SetUp();
    StartWithoutSettings();  // the label is the bare number
  }
};

// --- PowerMessageHook ---

TEST_F(PowerHooksTest, MessageHandledFirstThenExactlyThreeValuesReadEvenForIdZero) {
  for (std::uint32_t id : {0u, 42u}) {
    SCOPED_TRACE(id);
    hostsim::ClearEvents();
    // The message carries one value more than the hook may take. 0xDEADBEEF is that surplus, and
    // the last two arguments must reach the host's handler unchanged.
    void* message = SendValues({id, 1500, 0xFF0000FF, 0xDEADBEEF}, 0x1234, 0x5678);

    const std::vector<Event>& events = hostsim::Events();
    ASSERT_EQ(RoutinesOf(events),
              (std::vector<Routine>{Routine::kServerMessageHandler, Routine::kReadMessageInt32,
                                    Routine::kReadMessageInt32, Routine::kReadMessageInt32}));
    EXPECT_EQ(events[0].args, (std::vector<std::uint32_t>{Word(message), 0x1234, 0x5678}));
    for (std::size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(events[i].receiver, Word(message));
      // The logged position is the one before the read: 2, 3 and 4 for i = 1, 2 and 3. The third
      // read then moves the cursor to 5, where the surplus value stands.
      EXPECT_EQ(events[i].read.at(1), 1 + i);  // after the handler's own two values
    }
    EXPECT_EQ(hostsim::MessageCursor(message), 5u);  // the fourth value is left alone
  }
}

TEST_F(PowerHooksTest, MessageWithIdZeroStoresNothing) {
  // A player with id 0 really exists here, so an entry stored under 0 by mistake would show up as
  // a label instead of "(none)".
  void* nobody = hostsim::NewCharacter(PlainPlayer(0));
  SendPower(0, 1500);
  EXPECT_EQ(LabelText(nobody), "(none)");
}

TEST_F(PowerHooksTest, SecondMessageForAnIdUpdatesPowerAndColour) {
  void* player = hostsim::NewCharacter(PlainPlayer(7));
  SendPower(7, 100, 0xFF111111);
  SendPower(7, 200, 0xFF222222);
  const std::vector<Event> labels = DrawLabels(player);
  // One label, not two: the second message overwrites the entry for id 7 and does not add another
  // beside it.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "200");
  EXPECT_EQ(labels[0].Word(3), 0xFF222222u);
}

// Start reserves room for 64 entries, so 100 ids force the table to grow. Power and colour both
// derive from the id (id 70 gives 770 and 0xFF000046), so an entry lost or mixed up while growing
// shows in the label.
TEST_F(PowerHooksTest, EveryIdKeepsItsOwnEntryBeyondSixtyFour) {
  std::vector<void*> players;
  for (std::int32_t id = 1; id <= 100; ++id) {
    players.push_back(hostsim::NewCharacter(PlainPlayer(id)));
    SendPower(id, id * 11, 0xFF000000u + static_cast<std::uint32_t>(id));
  }
  // Ids are signed and only zero is refused in these tests: -5 gets an entry like the others, and
  // its negative power is printed with the sign.
  SendPower(-5, -55, 0xFFABCDEF);
  void* negative = hostsim::NewCharacter(PlainPlayer(-5));
  for (std::int32_t id = 1; id <= 100; ++id) {
    const std::vector<Event> labels = DrawLabels(players[id - 1]);
    ASSERT_EQ(labels.size(), 1u) << id;
    EXPECT_EQ(labels[0].text, std::to_string(id * 11));
    EXPECT_EQ(labels[0].Word(3), 0xFF000000u + static_cast<std::uint32_t>(id));
  }
  EXPECT_EQ(LabelText(negative), "-55");
}

// --- RemoveCharacterHook ---

TEST_F(PowerHooksTest, RemovingAPlayerForgetsOnlyItsEntryAndCallsTheHostLast) {
  std::vector<void*> players;
  for (std::int32_t id = 1; id <= 5; ++id) {
    players.push_back(hostsim::NewCharacter(PlainPlayer(id)));
    SendPower(id, id * 100);
  }
  // An arbitrary value that the hook has to hand back to the caller untouched, as it does the
  // second argument 0xCAFE.
  hostsim::SetRemoveCharacterResult(0x13572468);
  hostsim::ClearEvents();
  EXPECT_EQ(game::RemoveCharacter(3, 0xCAFE), 0x13572468u);

  const std::vector<Event> events = hostsim::Events();
  // The lookup has to come before the host's own removal, because the hook needs the character's
  // kind to decide whether to forget the entry, and the host's routine may take the character
  // away.
  ASSERT_EQ(RoutinesOf(events),
            (std::vector<Routine>{Routine::kFindCharacterById, Routine::kRemoveCharacter}));
  EXPECT_EQ(events[0].receiver, kCharacterLookup);
  EXPECT_EQ(events[0].args, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(events[1].args, (std::vector<std::uint32_t>{3, 0xCAFE}));

  // Index 2 is id 3. The character is drawn through its pointer, not found by id, so the missing
  // label comes from the forgotten entry and not from a failed lookup.
  EXPECT_EQ(LabelText(players[2]), "(none)");
  for (std::int32_t id : {1, 2, 4, 5}) {
    EXPECT_EQ(LabelText(players[id - 1]), std::to_string(id * 100));
  }
}

// Two ways for the hook to keep an entry: the lookup finds a character of another kind (id 8), or
// finds none at all (id 9). In both, the host's routine still runs with the original arguments and
// its result is returned.
TEST_F(PowerHooksTest, RemovingANonPlayerOrAnUnknownIdKeepsTheEntry) {
  hostsim::CharacterSpec monster = PlainPlayer(8);
  monster.kind = 2;
  void* not_player = hostsim::NewCharacter(monster);
  hostsim::CharacterSpec unknown_spec = PlainPlayer(9);
  // The record exists and can be drawn, but the host's lookup by id does not find it.
  unknown_spec.in_lookup = false;
  void* unknown = hostsim::NewCharacter(unknown_spec);
  SendPower(8, 800);
  SendPower(9, 900);
  hostsim::SetRemoveCharacterResult(0x00000077);

  EXPECT_EQ(game::RemoveCharacter(8, 1), 0x77u);
  EXPECT_EQ(game::RemoveCharacter(9, 2), 0x77u);
  const std::vector<Event> removals = hostsim::EventsOf(Routine::kRemoveCharacter);
  ASSERT_EQ(removals.size(), 2u);
  EXPECT_EQ(removals[0].args, (std::vector<std::uint32_t>{8, 1}));
  EXPECT_EQ(removals[1].args, (std::vector<std::uint32_t>{9, 2}));

  // The entries are still there: the same records drawn as players get their labels.
  hostsim::Set<std::int32_t>(not_player, kKindOffset, 1);
  EXPECT_EQ(LabelText(not_player), "800");
  EXPECT_EQ(LabelText(unknown), "900");
}

// --- PowerNameplateHook ---

TEST_F(PowerHooksTest, NoLabelWhereThereIsNothingToShow) {
  hostsim::CharacterSpec monster = PlainPlayer(21);
  monster.kind = 0;
  void* not_player = hostsim::NewCharacter(monster);
  void* without_entry = hostsim::NewCharacter(PlainPlayer(22));
  void* hidden = hostsim::NewCharacter(PlainPlayer(23));
  // Ids 21 and 23 get entries, so their labels are missing because of the kind and the hidden
  // nameplate alone. Id 22 gets none on purpose.
  SendPower(21, 1);
  SendPower(23, 3);
  struct Case {
    const char* name;
    void* character;
    std::uint8_t shown;
  };
  const Case cases[] = {
      {"not a player", not_player, 1},
      {"player without an entry", without_entry, 1},
      {"nameplate without a character", nullptr, 1},
      {"hidden nameplate", hidden, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, since the setting belongs to the host and would otherwise carry
    // over from the case before.
    hostsim::SetNameplateShown(c.shown);
    EXPECT_EQ(LabelText(c.character), "(none)");
    // The host drew the nameplate, and nothing of the label's work was done.
    EXPECT_EQ(RoutinesOf(hostsim::Events()), (std::vector<Routine>{Routine::kDrawNameplate}));
  }
}

TEST_F(PowerHooksTest, LabelIsProjectedMeasuredAndDrawnAfterTheHostsNameplate) {
  // The coordinates and the height are exact in binary floating point (3.5 + 1.25 = 4.75), so the
  // floats below can be compared for equality.
  hostsim::CharacterSpec wanted = PlainPlayer(31);
  wanted.height = 1.25f;
  void* player = hostsim::NewCharacter(wanted);
  SendPower(31, 1500, 0xFF3366CC);
  // Built by hand instead of through DrawLabels, because the test needs the nameplate's own
  // address to check the receiver of the host's call.
  void* nameplate = hostsim::NewNameplate(player);
  hostsim::ClearEvents();
  game::DrawNameplate(nameplate, 10.5f, 20.25f, 3.5f);

  const std::vector<Event>& events = hostsim::Events();
  ASSERT_EQ(RoutinesOf(events),
            (std::vector<Routine>{Routine::kDrawNameplate, Routine::kProjectToScreen,
                                  Routine::kQueryCharacterFlag, Routine::kMeasureText,
                                  Routine::kWriteText}));
  EXPECT_EQ(events[0].receiver, Word(nameplate));

  const Event& projection = events[1];
  EXPECT_EQ(projection.receiver, kProjectionView);
  EXPECT_EQ(projection.Float(0), 10.5f);
  EXPECT_EQ(projection.Float(1), 20.25f);
  EXPECT_EQ(projection.Float(2), 4.75f);  // z plus the height at +268 of the object at +1044
  std::int32_t px = 0;
  std::int32_t py = 0;
  // The simulator's own projection of the same point gives the expected screen position, so the
  // test does not depend on how the simulator projects.
  hostsim::ProjectPoint(10.5f, 20.25f, 4.75f, &px, &py);

  EXPECT_EQ(events[2].receiver, Word(player));

  const Event& measure = events[3];
  EXPECT_EQ(measure.receiver, kDefaultFont);
  EXPECT_EQ(measure.text, "1500");
  EXPECT_EQ(measure.Float(2), 1.0f);
  EXPECT_EQ(measure.read.at(2), 0u);  // the size pair was zeroed before the call
  EXPECT_EQ(measure.read.at(3), 0u);

  const Event& label = events[4];
  EXPECT_EQ(label.receiver, kTextRenderer);
  EXPECT_EQ(label.text, "1500");
  EXPECT_EQ(label.Word(0), measure.Word(0));  // the text measured is the text drawn
  // "1500" has four characters of the simulator's default width. Half of the total is taken off
  // the projected x, which puts the middle of the text there.
  EXPECT_EQ(label.Int(1), px - 4 * hostsim::kMeasureCharWidth / 2);
  EXPECT_EQ(label.Int(2), py - 24);
  EXPECT_EQ(label.Word(3), 0xFF3366CCu);
  EXPECT_EQ(label.Word(4), 0xFF000000u);
}

TEST_F(PowerHooksTest, WithoutAHeightObjectTheLabelIsProjectedAtTheNameplate) {
  void* player = hostsim::NewCharacter(PlainPlayer(32));
  // With this pointer null the hook must not follow it, and z goes to the projection unraised: 3.0
  // in, 3.0 out.
  hostsim::Set<void*>(player, kHeightSourceOffset, nullptr);
  SendPower(32, 5);
  ASSERT_EQ(DrawLabels(player, 1.0f, 2.0f, 3.0f).size(), 1u);
  const std::vector<Event> projections = hostsim::EventsOf(Routine::kProjectToScreen);
  ASSERT_EQ(projections.size(), 1u);
  EXPECT_EQ(projections[0].Float(2), 3.0f);
}

// One combination of the four conditions that lift the label, with the total lift expected for it.
struct RaiseCase {
  const char* name;
  bool own_group;  // @3228 equal to the id
  std::uint8_t query_flag;
  std::int32_t group1252;
  std::uint8_t flags;
  std::int32_t raise;  // below the projected y, the base 24 included
};

TEST_F(PowerHooksTest, LabelRisesByEachConditionThatHolds) {
  // Each condition adds its own amount to the base 24: own group 20, a query result of exactly 1
  // gives 30, a nonzero group at 1252 gives 14, a clear bit 0x02 gives 34. They add up
  // independently: 24 + 20 + 30 + 14 + 34 = 122 for "all four". The values 2, -1, 0xFD and 0xFF
  // rule out looser or stricter tests of the same fields.
  const RaiseCase cases[] = {
      {"none", false, 0, 0, 0x02, 24},           {"own group", true, 0, 0, 0x02, 44},
      {"flag query 1", false, 1, 0, 0x02, 54},   {"flag query 2", false, 2, 0, 0x02, 24},
      {"group at 1252", false, 0, 9, 0x02, 38},  {"negative group at 1252", false, 0, -1, 0x02, 38},
      {"bit 0x02 clear", false, 0, 0, 0x00, 58}, {"only bit 0x02 clear", false, 0, 0, 0xFD, 58},
      {"all bits set", false, 0, 0, 0xFF, 24},   {"all four", true, 1, 3, 0xFD, 122},
  };
  std::int32_t id = 100;
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh id per case, from 101 on, so no case sees the character or entry of an earlier one.
    hostsim::CharacterSpec wanted = PlainPlayer(++id);
    wanted.group3228 = c.own_group ? id : id + 1000;
    wanted.query_flag = c.query_flag;
    wanted.group1252 = c.group1252;
    wanted.flags = c.flags;
    void* player = hostsim::NewCharacter(wanted);
    SendPower(id, 1);

    const std::vector<Event> labels = DrawLabels(player, 0.0f, 50.0f, 0.0f);
    ASSERT_EQ(labels.size(), 1u);
    const std::vector<Event> projections = hostsim::EventsOf(Routine::kProjectToScreen);
    ASSERT_EQ(projections.size(), 1u);
    // The projected y is logged as an unsigned word and is cast back to signed before the
    // subtraction. A smaller y is higher on the screen.
    EXPECT_EQ(labels[0].Int(2), static_cast<std::int32_t>(projections[0].read.at(1)) - c.raise);
    const std::vector<Event> queries = hostsim::EventsOf(Routine::kQueryCharacterFlag);
    ASSERT_EQ(queries.size(), 1u);  // once per draw
    EXPECT_EQ(queries[0].receiver, Word(player));
  }
}

TEST_F(PowerHooksTest, LabelIsCentredOnTheProjectedXRoundingTowardZero) {
  void* player = hostsim::NewCharacter(PlainPlayer(41));
  SendPower(41, 1500);
  // The shift is minus width / 2 with C++ integer division: 7 / 2 = 3 gives -3, and -7 / 2 = -3
  // gives 3. An arithmetic right shift would turn -7 into -4 and fail the negative odd case.
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {7, -3}, {8, -4}, {0, 0}, {1, 0}, {-7, 3}, {-8, 4},
  };
  for (const auto& [width, shift] : cases) {
    SCOPED_TRACE(width);
    // The size is registered for this exact text, so it applies only while the label reads "1500".
    hostsim::SetMeasuredSize("1500", width, 12);
    const std::vector<Event> labels = DrawLabels(player, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(labels.size(), 1u);
    const std::vector<Event> projections = hostsim::EventsOf(Routine::kProjectToScreen);
    ASSERT_EQ(projections.size(), 1u);
    EXPECT_EQ(labels[0].Int(1), static_cast<std::int32_t>(projections[0].read.at(0)) + shift);
  }
}

// --- Start, Stop and the routine addresses copied at load ---

class PowerLifecycleTest : public power_test::PowerTest {
 protected:
  // Saves the cells before a test can change them and starts nothing: these tests choose what the
  // cells hold when the mod loads.
  void SetUp() override {
    PowerTest::SetUp();
    project_to_screen_ = ReadCell(power_test::kProjectToScreenCell);
    measure_text_ = ReadCell(power_test::kMeasureTextCell);
  }

  // Puts the host's cell values back whatever a test wrote into them.
  void TearDown() override {
    PowerTest::TearDown();
    WriteCell(power_test::kProjectToScreenCell, project_to_screen_);
    WriteCell(power_test::kMeasureTextCell, measure_text_);
  }

  static std::uint32_t ReadCell(std::uintptr_t cell) {
    return hostsim::Get<std::uint32_t>(reinterpret_cast<void*>(cell), 0);
  }
  static void WriteCell(std::uintptr_t cell, std::uintptr_t value) {
    hostsim::Set<std::uint32_t>(reinterpret_cast<void*>(cell), 0,
                                static_cast<std::uint32_t>(value));
  }

  // Saved cell values, used by TearDown and by the test that puts the cells back before drawing.
  std::uint32_t project_to_screen_ = 0;
  std::uint32_t measure_text_ = 0;
};

TEST_F(PowerLifecycleTest, StartPatchesTheThreeRoutinesAndStopRestoresThem) {
  const std::uintptr_t hooked[] = {power_test::kServerMessageHandler, power_test::kRemoveCharacter,
                                   power_test::kDrawNameplate};
  loader::Mod& mod = StartWithoutSettings();
  for (std::uintptr_t address : hooked) {
    const std::vector<std::uint8_t> stub = hostsim::StubBytes(address);
    // The whole stub is compared, so this requires a change somewhere in it without fixing the
    // form of the patch.
    EXPECT_NE(hostsim::CurrentBytes(address, stub.size()), stub);
  }
  void* player = hostsim::NewCharacter(PlainPlayer(51));
  SendPower(51, 9);
  EXPECT_EQ(LabelText(player), "9");

  mod.Stop();
  for (std::uintptr_t address : hooked) {
    const std::vector<std::uint8_t> stub = hostsim::StubBytes(address);
    EXPECT_EQ(hostsim::CurrentBytes(address, stub.size()), stub);
  }
  // The same player had a label before Stop; now the call at the same address runs the host's
  // routine alone.
  EXPECT_EQ(LabelText(player), "(none)");
}

TEST_F(PowerLifecycleTest, LaterChangesOfTheHostCellsAreNotSeen) {
  // Loading and starting are separate here because the cells must change between the two. A mod
  // that read them in Start or at each draw would call the diverted routines and fail the counts
  // below.
  loader::Mod& mod = LoadMod("power");
  WriteCell(power_test::kProjectToScreenCell, kFillRectangle);
  WriteCell(power_test::kMeasureTextCell, kDrawPicture);
  mod.Start(settings_.dir());
  void* player = hostsim::NewCharacter(PlainPlayer(61));
  SendPower(61, 1500);

  EXPECT_EQ(LabelText(player), "1500");
  EXPECT_EQ(hostsim::CountOf(Routine::kProjectToScreen), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kMeasureText), 1u);
  EXPECT_EQ(hostsim::CountOf(Routine::kFillRectangle), 0u);
  EXPECT_EQ(hostsim::CountOf(Routine::kDrawPicture), 0u);
}

// The addresses come out of the cells, not from constants: cells that lead elsewhere while the
// mod loads send every draw there (to two harmless routines of the same stack shape).
TEST_F(PowerLifecycleTest, RoutinesAreTheOnesInTheCellsWhenTheModLoads) {
  WriteCell(power_test::kProjectToScreenCell, kFillRectangle);
  WriteCell(power_test::kMeasureTextCell, kDrawPicture);
  StartWithoutSettings();
  // The cells are put back before the draw, so only addresses taken while they were diverted can
  // lead to the other routines.
  WriteCell(power_test::kProjectToScreenCell, project_to_screen_);
  WriteCell(power_test::kMeasureTextCell, measure_text_);
  void* player = hostsim::NewCharacter(PlainPlayer(62));
  SendPower(62, 1500);

  const std::vector<Event> labels = DrawLabels(player, 1.0f, 2.0f, 3.0f);
  EXPECT_EQ(hostsim::CountOf(Routine::kProjectToScreen), 0u);
  EXPECT_EQ(hostsim::CountOf(Routine::kMeasureText), 0u);
  const std::vector<Event> projections = hostsim::EventsOf(Routine::kFillRectangle);
  ASSERT_EQ(projections.size(), 1u);
  // Logged as a fill, but with the receiver and coordinates of a projection: only the target
  // address changed, not the way the mod makes the call.
  EXPECT_EQ(projections[0].receiver, kProjectionView);
  EXPECT_EQ(projections[0].Float(0), 1.0f);
  EXPECT_EQ(projections[0].Float(2), 3.0f);
  const std::vector<Event> measures = hostsim::EventsOf(Routine::kDrawPicture);
  ASSERT_EQ(measures.size(), 1u);
  EXPECT_EQ(measures[0].receiver, kDefaultFont);
  ASSERT_EQ(labels.size(), 1u);
  // Both calls get the same text pointer, so the diverted measuring call is the one made for this
  // label.
  EXPECT_EQ(measures[0].Word(0), labels[0].Word(0));
  // Nothing projected or measured: the label stands at the origin, raised by the base 24.
  EXPECT_EQ(labels[0].Int(1), 0);
  // The diverted routine writes no point, so y keeps its initial zero and 0 - 24 = -24.
  EXPECT_EQ(labels[0].Int(2), -24);
}

}  // namespace
