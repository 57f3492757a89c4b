// mod_enemy through the real path: the built mod loaded and started by the loader stand-in,
// its hooks patched into the simulated host, the host's routines called at their addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "enemy_test_support.h"

namespace {

using namespace enemy_test;
namespace hs = hostsim;
using hs::Routine;

// Drives the host's routines with the mod loaded and judges the result from the simulator's event
// log and from the records in memory. Settings reach the mod through a folder: a test writes the
// file, then starts the mod with that folder. A test that stops and starts the same mod again
// rewrites the file in between.
class EnemyTest : public modtest::HostTest {
 protected:
  // Writes the settings before the start, because the start is what hands the folder to the mod.
  // The returned mod is needed by tests that stop, restart or unload it.
  loader::Mod& StartEnemy(const std::string& settings) {
    settings_.Write(kModName, settings);
    return StartMod("enemy", settings_.dir());
  }

  // Draws one frame and returns the pictures drawn in it.
  std::vector<hs::Event> Frame() {
    // The log may already hold pictures from earlier frames, so their number is taken first and
    // that many entries are cut from the front. With 2 logged before the frame and 3 after it, one
    // picture is returned.
    const std::size_t before = hs::CountOf(Routine::kDrawPicture);
    hs::game::RenderFrame(frame_object_);
    std::vector<hs::Event> pictures = hs::EventsOf(Routine::kDrawPicture);
    pictures.erase(pictures.begin(), pictures.begin() + static_cast<std::ptrdiff_t>(before));
    return pictures;
  }

  // An enemy of `player` that is drawn, with its nameplate.
  void DrawEnemy() {
    // Ids run 900, 901 and so on, clear of the small ids given to players, and all groups stay
    // zero, so neither the id nor a group makes this character a friend. It counts as an enemy
    // only if the mod is active on the current map.
    void* enemy = hs::NewCharacter(Character(900 + static_cast<std::int32_t>(drawn_++)));
    DrawnColour(hs::NewNameplate(enemy));
  }

  // Starts the mod and makes a player character with the groups 11, 12, 13.
  loader::Mod& StartWithPlayer(const std::string& settings = kBaseSettings) {
    loader::Mod& mod = StartEnemy(settings);
    player_ = hs::NewCharacter(Character(1, 11, 12, 13));
    hs::SetPlayerCharacter(player_);
    return mod;
  }

  modtest::SettingsFolder settings_;
  // Just a recognisable address: the tests compare it with the receiver logged for the frame and
  // do not read through it.
  void* frame_object_ = reinterpret_cast<void*>(0x00ABC000);
  // Set by StartWithPlayer and null otherwise; tests that use StartEnemy directly create their own
  // player.
  void* player_ = nullptr;
  // Number of characters DrawEnemy has made. GoogleTest builds a new fixture for each test, so the
  // ids begin at 900 again every time.
  unsigned drawn_ = 0;
};

// The hostility rule, seen through both routines that use it: the name colour on the
// player's screen and the answer to the host's hostility test.
TEST_F(EnemyTest, SameSideRule) {
  // Two characters are friends when their ids are equal, zero included, or when the same group
  // field holds the same non-zero number in both. For example (1, 9, 4, 5) and (2, 9, 7, 8) share
  // 9 at 3228 and are friends, while 9 at 3228 against 9 at 1252 is no match. Two zero groups do
  // not match either, or characters without any group would all be friends.
  const struct {
    const char* name;
    hs::CharacterSpec player;
    hs::CharacterSpec other;
    bool friendly;
  } cases[] = {
      {"same id, no group shared", Character(5, 1, 2, 3), Character(5, 4, 5, 6), true},
      {"both ids zero", Character(0, 1, 2, 3), Character(0, 4, 5, 6), true},
      {"different ids, all groups zero", Character(1), Character(2), false},
      {"different ids and groups", Character(1, 3, 4, 5), Character(2, 6, 7, 8), false},
      {"same group at 3228", Character(1, 9, 4, 5), Character(2, 9, 7, 8), true},
      {"same group at 1252", Character(1, 3, 9, 5), Character(2, 6, 9, 8), true},
      {"same group at 1320", Character(1, 3, 4, 9), Character(2, 6, 7, 9), true},
      {"group at 3228 equal to the id", Character(9, 9), Character(2, 9), true},
      {"zero at 3228 on the player only", Character(1, 0), Character(2, 9), false},
      {"one number in different fields", Character(1, 9, 0, 0), Character(2, 0, 9, 0), false},
      {"1320 against 1252", Character(1, 0, 0, 9), Character(2, 0, 9, 0), false},
  };
  // One start and one map entry serve all rows, since the rule depends on the two records alone;
  // each row sets a new player character.
  StartEnemy(kBaseSettings);
  EnterMap("Arena");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* player = hs::NewCharacter(c.player);
    void* other = hs::NewCharacter(c.other);
    hs::SetPlayerCharacter(player);
    EXPECT_EQ(DrawnColour(hs::NewNameplate(other)), c.friendly ? kFriendColour : kEnemyColour);
    EXPECT_EQ(hs::game::IsHostile(0, player, other), c.friendly ? 0 : 1);
    // The same pair with the arguments swapped must give the same answer, because the rule is
    // symmetric.
    EXPECT_EQ(hs::game::IsHostile(0, other, player), c.friendly ? 0 : 1);
  }
  // The log records this routine when a call reaches the host, so zero entries after 11 rows with
  // two calls each shows that the mod answered all 22 itself.
  EXPECT_EQ(hs::CountOf(Routine::kIsHostile), 0u) << "the rule answered every test";
}

// Whose nameplate is drawn: another character's, the player's own, or one whose character pointer
// is null.
enum class Plate { kOther, kOwn, kNoCharacter };
// Untouched means the host's colour and no circle call; friend and enemy mean the matching colour
// plus one circle call with 1 or 2.
enum class Outcome { kUntouched, kFriend, kEnemy };

// Every condition of the highlight, one at a time; a failing one leaves the nameplate to the
// host exactly as it was: no colour, no circle, not counted.
TEST_F(EnemyTest, HighlightConditions) {
  // Shares no group with the others. The rule_enabled field is the one the case names call 1376;
  // it matters on the player's record and is ignored on the other character's.
  hs::CharacterSpec no_rule = Character(1, 11);
  no_rule.rule_enabled = 0;
  hs::CharacterSpec monster = Character(2);
  // Kind 2 stands for something that is not a player character; the Character helper leaves the
  // kind at its default.
  monster.kind = 2;
  hs::CharacterSpec other_without_rule = Character(2);
  other_without_rule.rule_enabled = 0;
  const struct {
    const char* name;
    const char* settings;  // after the base settings
    const char* map;       // null: no map entered yet
    bool player_set;
    hs::CharacterSpec player;
    Plate plate;
    hs::CharacterSpec other;
    Outcome outcome;
  } cases[] = {
      {"all conditions hold", "", "Arena", true, Character(1), Plate::kOther, Character(2),
       Outcome::kEnemy},
      {"no player character", "", "Arena", false, Character(1), Plate::kOther, Character(2),
       Outcome::kUntouched},
      {"nameplate without a character", "", "Arena", true, Character(1), Plate::kNoCharacter,
       Character(2), Outcome::kUntouched},
      {"not a player character", "", "Arena", true, Character(1), Plate::kOther, monster,
       Outcome::kUntouched},
      {"own nameplate, main_cha off", "main_cha=0\n", "Arena", true, Character(1), Plate::kOwn,
       Character(2), Outcome::kUntouched},
      {"own nameplate, main_cha on", "", "Arena", true, Character(1), Plate::kOwn, Character(2),
       Outcome::kFriend},
      {"other nameplate, main_cha off", "main_cha=0\n", "Arena", true, Character(1), Plate::kOther,
       Character(2), Outcome::kEnemy},
      {"player's 1376 zero", "", "Arena", true, no_rule, Plate::kOther, Character(2),
       Outcome::kUntouched},
      {"other's 1376 zero counts for nothing", "", "Arena", true, Character(1), Plate::kOther,
       other_without_rule, Outcome::kEnemy},
      {"map not listed", "", "Dungeon", true, Character(1), Plate::kOther, Character(2),
       Outcome::kUntouched},
      {"no map entered", "", nullptr, true, Character(1), Plate::kOther, Character(2),
       Outcome::kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's text follows the base settings, so a switch such as main_cha=0 is added to the
    // usual colours and map. Loading the mod afresh for each row matters as well: the active map
    // belongs to the loaded mod, and the row without a map entry must not inherit one from the row
    // before.
    loader::Mod& mod = StartEnemy(std::string(kBaseSettings) + c.settings);
    if (c.map != nullptr) EnterMap(c.map);
    void* player = hs::NewCharacter(c.player);
    if (c.player_set) hs::SetPlayerCharacter(player);
    // For the player's own plate the very same record is used, not a copy with equal fields,
    // because the main_cha switch concerns the player's own nameplate.
    void* target = c.plate == Plate::kOwn           ? player
                   : c.plate == Plate::kNoCharacter ? nullptr
                                                    : hs::NewCharacter(c.other);
    void* nameplate = hs::NewNameplate(target, kHostColour);

    const std::uint32_t expected_colour = c.outcome == Outcome::kUntouched ? kHostColour
                                          : c.outcome == Outcome::kFriend  ? kFriendColour
                                                                           : kEnemyColour;
    EXPECT_EQ(DrawnColour(nameplate), expected_colour);
    const auto circles = hs::EventsOf(Routine::kSetCharacterCircle);
    if (c.outcome == Outcome::kUntouched) {
      EXPECT_TRUE(circles.empty());
    } else {
      // Exactly one call is expected, which relies on the log having been reset after the previous
      // row.
      ASSERT_EQ(circles.size(), 1u);
      EXPECT_EQ(circles[0].Int(0), c.outcome == Outcome::kFriend ? 1 : 2);
    }
    // Only a counted enemy shows the picture; the frame ends the count either way.
    const std::size_t pictures =
        c.map != nullptr && std::string(c.map) == "Arena" && c.outcome == Outcome::kEnemy ? 1u : 0u;
    // The frame has to come after the nameplate, since drawing the nameplate is what counts the
    // enemy. A friend, as in the row with main_cha on, yields no picture.
    EXPECT_EQ(Frame().size(), pictures);
    UnloadMod(mod);
    // Empties the simulator's log, so that the next row's circle count starts from zero.
    hs::Reset();
  }
}

// The plates begin with 0xFFABCDEF, which is neither a mod colour nor the default of a new
// nameplate, so a colour left alone or put back would be recognised. The enemy shares nothing with
// the player, the ally shares group 11, and the player's own plate gets the friend colour because
// main_cha is on by default.
TEST_F(EnemyTest, NameColourIsWrittenBeforeTheHostDrawsAndKept) {
  StartWithPlayer();
  void* player = player_;
  EnterMap("Arena");
  void* enemy = hs::NewCharacter(Character(2));
  void* ally = hs::NewCharacter(Character(3, 11));
  void* enemy_plate = hs::NewNameplate(enemy, 0xFFABCDEF);
  void* ally_plate = hs::NewNameplate(ally, 0xFFABCDEF);
  void* own_plate = hs::NewNameplate(player, 0xFFABCDEF);

  hs::game::DrawNameplate(enemy_plate, 1.5f, -2.0f, 300.25f);
  const hs::Event draw = hs::EventsOf(Routine::kDrawNameplate).at(0);
  // The event holds the colour the host's routine read when it ran, so finding the enemy colour
  // here proves it was written before the drawing and not after.
  EXPECT_EQ(draw.read.at(0), kEnemyColour);
  EXPECT_EQ(draw.receiver, reinterpret_cast<std::uintptr_t>(enemy_plate));
  // The three values can be held exactly in a float, so they can be compared with plain equality;
  // they show that the hook passes the arguments on unchanged.
  EXPECT_EQ(draw.ReadFloat(2), 1.5f);
  EXPECT_EQ(draw.ReadFloat(3), -2.0f);
  EXPECT_EQ(draw.ReadFloat(4), 300.25f);
  EXPECT_EQ(DrawnColour(ally_plate), kFriendColour);
  EXPECT_EQ(DrawnColour(own_plate), kFriendColour);
  // The mod never puts the host's colour back.
  EXPECT_EQ(hs::Get<std::uint32_t>(enemy_plate, hs::off::nameplate::kNameColour), kEnemyColour);
  EXPECT_EQ(hs::Get<std::uint32_t>(ally_plate, hs::off::nameplate::kNameColour), kFriendColour);
}

// Follows the group number at 1320 through the setting of the circle. The host's routine must run
// with the character's real number, and the field must hold that number again afterwards, because
// the side rule reads it on the next draw.
TEST_F(EnemyTest, CircleIsSetBeforeDrawingAndGroupNumberRestored) {
  StartWithPlayer();
  EnterMap("Arena");
  void* enemy = hs::NewCharacter(Character(2, 0, 0, 77));
  void* ally = hs::NewCharacter(Character(3, 0, 0, 13));  // a friend by 1320 alone
  void* enemy_plate = hs::NewNameplate(enemy);
  void* ally_plate = hs::NewNameplate(ally);

  DrawnColour(enemy_plate);
  const auto circles = hs::EventsOf(Routine::kSetCharacterCircle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(circles[0].receiver, reinterpret_cast<std::uintptr_t>(enemy));
  EXPECT_EQ(circles[0].Int(0), 2);
  // The host's routine saw 77, the enemy's own number, during the call.
  EXPECT_EQ(circles[0].read.at(0), 77u);
  // FirstIndexOf gives the log's size for a missing event, so a circle that was not set would fail
  // here too: the size is not less than the index of the draw.
  EXPECT_LT(FirstIndexOf(Routine::kSetCharacterCircle), FirstIndexOf(Routine::kDrawNameplate));
  EXPECT_EQ(hs::Get<std::int32_t>(enemy, hs::off::character::kGroup1320), 77);
  EXPECT_EQ(hs::CharacterCircle(enemy), 2);

  // Restoring 1320 keeps the ally a friend frame after frame.
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(DrawnColour(ally_plate), kFriendColour);
    EXPECT_EQ(hs::CharacterCircle(ally), 1);
    EXPECT_EQ(hs::Get<std::int32_t>(ally, hs::off::character::kGroup1320), 13);
    // Asks with a newly made record equal to the player's, so the answer rests on the 13 still
    // stored in the ally.
    EXPECT_EQ(hs::game::IsHostile(0, hs::NewCharacter(Character(1, 0, 0, 13)), ally), 0);
  }
}

// The two switches work separately, and neither affects the counting that leads to the warning
// picture. A switch that a row does not name keeps its default, which is on.
TEST_F(EnemyTest, SwitchesForNameAndCircle) {
  const struct {
    const char* settings;
    bool colours;
    bool circles;
  } cases[] = {
      {"colored_name=0\n", false, true},
      {"colored_circle=0\n", true, false},
      {"colored_name=0\ncolored_circle=0\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    loader::Mod& mod = StartEnemy(std::string(kBaseSettings) + c.settings);
    hs::SetPlayerCharacter(hs::NewCharacter(Character(1)));
    EnterMap("Arena");
    // This draw must come first: it produces the circle event and the counted enemy that the next
    // two checks look for.
    EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(2)))),
              c.colours ? kEnemyColour : kHostColour);
    EXPECT_EQ(hs::CountOf(Routine::kSetCharacterCircle), c.circles ? 1u : 0u);
    EXPECT_EQ(Frame().size(), 1u) << "the enemy is counted all the same";
    UnloadMod(mod);
    hs::Reset();
  }
}

// Walks the enemy count through its life: nothing to count, a friend and a monster that do not
// count, two enemies that give one picture, and then the two things that end the count, a drawn
// frame and a map entry.
TEST_F(EnemyTest, WarningPictureOncePerFrameAfterAnEnemy) {
  StartWithPlayer();
  EXPECT_TRUE(Frame().empty()) << "no map entered, no picture loaded";
  EnterMap("Arena");
  EXPECT_TRUE(Frame().empty());

  DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(3, 11))));  // a friend
  hs::CharacterSpec monster = Character(4);
  monster.kind = 2;
  DrawnColour(hs::NewNameplate(hs::NewCharacter(monster)));
  EXPECT_TRUE(Frame().empty());

  // Two enemies in one frame: the picture depends on whether there was an enemy, not on how many.
  DrawEnemy();
  DrawEnemy();
  // Emptying the log lets the later check name its whole content: the frame at index 0 and the
  // picture at index 1.
  hs::ClearEvents();
  const std::vector<hs::Event> pictures = Frame();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].receiver, hs::addr::kOverlayRenderer);
  EXPECT_EQ(pictures[0].Int(0), kWarningX);
  EXPECT_EQ(pictures[0].Int(1), kWarningY);
  // Index 0 is the first picture loaded, the one set up by the map entry above.
  EXPECT_EQ(pictures[0].Word(2), hs::LoadedPictureValue(0));
  EXPECT_EQ(pictures[0].text, kPicturePath);
  ASSERT_EQ(hs::Events().size(), 2u);
  EXPECT_EQ(hs::Events()[0].routine, Routine::kRenderFrame) << "the host's frame comes first";
  EXPECT_EQ(hs::Events()[0].receiver, reinterpret_cast<std::uintptr_t>(frame_object_));

  EXPECT_TRUE(Frame().empty()) << "the count ends with the frame";
  DrawEnemy();
  // The enemy was drawn before this entry, so a picture in the next frame would mean its count had
  // outlived the change of map.
  EnterMap("Arena");
  EXPECT_TRUE(Frame().empty()) << "map entry resets the count";
  DrawEnemy();
  EXPECT_EQ(Frame().size(), 1u);
}

// The settings are kept as unsigned 32-bit numbers but reach the host as signed ones. So -5 is
// stored as 4294967291 and arrives as -5, and 4294967295 arrives as -1.
TEST_F(EnemyTest, WarningPictureUsesThePositionAsSigned) {
  StartWithPlayer("maps=Arena\nwarning_x=-5\nwarning_y=4294967295\n");
  EnterMap("Arena");
  DrawEnemy();
  const std::vector<hs::Event> pictures = Frame();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].Int(0), -5);
  EXPECT_EQ(pictures[0].Int(1), -1);
}

// While the picture is switched off, a frame does not end the count; a map entry still does. Both
// halves make this visible by turning the picture on again with Stop and Start, which keep the
// loaded mod's state, including the active map.
TEST_F(EnemyTest, WarningShowOffDrawsNothingAndLeavesTheCountToMapEntry) {
  loader::Mod& mod = StartEnemy(std::string(kBaseSettings) + "warning_show=no\n");
  hs::SetPlayerCharacter(hs::NewCharacter(Character(1)));
  EnterMap("Arena");
  DrawEnemy();
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(Frame().empty());

  // Turned on by a new start: the enemy counted before is still counted.
  mod.Stop();
  settings_.Write(kModName, "warning_show=yes\n");
  mod.Start(settings_.dir());
  // The enemy was drawn once, before two frames with the picture off, and still produces the
  // picture here. This frame then ends the count, so the second half begins from zero.
  EXPECT_EQ(Frame().size(), 1u);

  mod.Stop();
  settings_.Write(kModName, "warning_show=0\n");
  mod.Start(settings_.dir());
  DrawEnemy();
  // This entry happens with the picture still off, which shows that the reset does not depend on
  // the switch.
  EnterMap("Arena");
  mod.Stop();
  settings_.Write(kModName, "warning_show=1\n");
  mod.Start(settings_.dir());
  EXPECT_TRUE(Frame().empty()) << "map entry reset the count";
}

// Covers when the picture is set up: not at the start but at the first map entry, even for a map
// that is not listed, and once for as long as the DLL stays loaded.
TEST_F(EnemyTest, PictureIsLoadedOncePerLoadOnTheFirstMapEntry) {
  hs::SetEnterMapResult(0x1234567);
  loader::Mod& mod = StartMod("enemy", settings_.dir());  // no settings file at all
  EXPECT_EQ(hs::CountOf(Routine::kLoadPicture), 0u);
  void* info = hs::NewMapInfo("Anywhere");
  // Calls the host's routine directly, because the EnterMap helper drops both the result and the
  // pointer that are checked below.
  EXPECT_EQ(hs::game::EnterMap(info), 0x1234567) << "the host's result is passed back";

  const auto& events = hs::Events();
  // Exactly three events in this order: the picture is initialised, then loaded, and the host's
  // own map entry runs last.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].routine, Routine::kInitPicture);
  EXPECT_EQ(events[0].args, (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(events[1].routine, Routine::kLoadPicture);
  // Both calls must work on the same picture object.
  EXPECT_EQ(events[1].receiver, events[0].receiver);
  EXPECT_NE(events[1].receiver, 0u);
  EXPECT_EQ(events[1].text, kPicturePath);
  ASSERT_EQ(events[1].args.size(), 8u);
  // The first of the eight words is left out of the comparison; the other seven must be 32, 32 and
  // five zeros.
  EXPECT_EQ(std::vector<std::uint32_t>(events[1].args.begin() + 1, events[1].args.end()),
            (std::vector<std::uint32_t>{32, 32, 0, 0, 0, 0, 0}));
  EXPECT_EQ(events[2].routine, Routine::kEnterMap);
  EXPECT_EQ(events[2].Word(0), reinterpret_cast<std::uintptr_t>(info));
  EXPECT_EQ(events[2].text, "Anywhere");

  EnterMap("Arena");
  mod.Stop();
  mod.Start(settings_.dir());
  EnterMap("Arena");
  // Three map entries and one restart have passed by now. Stop and Start do not load the picture
  // again, because the DLL stayed in memory.
  EXPECT_EQ(hs::CountOf(Routine::kInitPicture), 1u);
  EXPECT_EQ(hs::CountOf(Routine::kLoadPicture), 1u);

  // A new load of the DLL sets the picture up anew.
  UnloadMod(mod);
  hs::SetPlayerCharacter(hs::NewCharacter(Character(1)));
  StartEnemy(kBaseSettings);
  EnterMap("Arena");
  EXPECT_EQ(hs::CountOf(Routine::kInitPicture), 2u);
  EXPECT_EQ(hs::CountOf(Routine::kLoadPicture), 2u);
  DrawEnemy();
  const std::vector<hs::Event> pictures = Frame();
  ASSERT_EQ(pictures.size(), 1u);
  // The log was not reset, so the new load is the second one, at index 1, and the mod must draw
  // with that value and not with the one from before the unload.
  EXPECT_EQ(pictures[0].Word(2), hs::LoadedPictureValue(1));
}

// Here the second record decides whether the mod answers: it must be a player character with the
// rule enabled, and differ from the first. The first may be of another kind or lack the rule. No
// player character is set, since the two records passed in are enough.
TEST_F(EnemyTest, HostilityTestAnsweredOnActiveMapsOnly) {
  void* host_object = reinterpret_cast<void*>(0x00DEF000);
  // Must reach the host unchanged whenever the mod passes the call on.
  constexpr std::uint32_t kValue = 0xABCD1234;
  StartEnemy(kBaseSettings);
  void* a = hs::NewCharacter(Character(1, 5));
  void* ally = hs::NewCharacter(Character(2, 5));
  void* enemy = hs::NewCharacter(Character(3));
  hs::CharacterSpec monster_spec = Character(4);
  monster_spec.kind = 2;
  void* monster = hs::NewCharacter(monster_spec);
  hs::CharacterSpec no_rule_spec = Character(5);
  no_rule_spec.rule_enabled = 0;
  void* no_rule = hs::NewCharacter(no_rule_spec);

  const struct {
    const char* name;
    void* first;
    void* second;
    int answer;  // -1: the host answers
  } active_cases[] = {
      {"enemies", a, enemy, 1},
      {"friends", a, ally, 0},
      {"first of another kind", monster, enemy, 1},
      {"first without the rule", no_rule, enemy, 1},
      {"same record", a, a, -1},
      {"second of another kind", a, monster, -1},
      {"second without the rule", a, no_rule, -1},
      {"no first record", nullptr, enemy, -1},
      {"no second record", a, nullptr, -1},
  };
  // Runs each pair with the host set to answer 0 and then 1. One setting could agree by chance: if
  // the mod passed on a call for two enemies, a host answering 1 would hide it, and the run with 0
  // reveals it. Where the host is to answer, its result must come back both times.
  const auto check = [&](const char* name, void* first, void* second, int answer) {
    SCOPED_TRACE(name);
    for (const std::uint8_t host_answer : {0, 1}) {
      hs::SetHostileAnswer(host_answer);
      // The log must cover this one call, as the checks below expect either no entry or exactly
      // one.
      hs::ClearEvents();
      const std::uint8_t result = hs::game::IsHostile(kValue, first, second, host_object);
      if (answer >= 0) {
        EXPECT_EQ(result, answer);
        EXPECT_EQ(hs::CountOf(Routine::kIsHostile), 0u);
        continue;
      }
      EXPECT_EQ(result, host_answer);
      const auto calls = hs::EventsOf(Routine::kIsHostile);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].receiver, reinterpret_cast<std::uintptr_t>(host_object));
      EXPECT_EQ(calls[0].args,
                (std::vector<std::uint32_t>{
                    kValue, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(first)),
                    static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(second))}));
    }
  };

  check("no map entered", a, enemy, -1);
  EnterMap("Arena");
  for (const auto& c : active_cases) check(c.name, c.first, c.second, c.answer);
  // Entering an unlisted map has to switch the mod off again, for friends as well as for enemies.
  EnterMap("Dungeon");
  check("map not listed", a, enemy, -1);
  check("map not listed, friends", a, ally, -1);
}

// Whitespace is removed from the settings but not from the host's map name. The list therefore
// holds "Arena", "Dungeon", an empty name and "Zone" with its high byte, so "Dungeon" matches
// while "Dun geon" and " Arena" do not. Case and length count too.
TEST_F(EnemyTest, MapNamesAreComparedExactly) {
  StartEnemy("maps=Arena, Dun geon,,Zone\xE9\n");
  void* a = hs::NewCharacter(Character(1));
  void* b = hs::NewCharacter(Character(2));
  const struct {
    const char* map;
    bool active;
  } cases[] = {
      {"Arena", true},   {"arena", false},   {"ARENA", false},  {"Aren", false},
      {"Arena2", false}, {" Arena", false},  {"Dungeon", true}, {"Dun geon", false},
      {"", true},        {"Zone\xE9", true}, {"Zone", false},   {"Arena,Dungeon", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    EnterMap(c.map);
    hs::ClearEvents();
    hs::game::IsHostile(0, a, b);
    // The log shows who answered, whatever the answer was: no entry means the mod was active, one
    // means it left the test to the host.
    EXPECT_EQ(hs::CountOf(Routine::kIsHostile), c.active ? 0u : 1u);
  }
}

// A map entry without a MapInfo or without a name is not read through null: the mod treats
// it as an unlisted map and the host gets the call unchanged.
TEST_F(EnemyTest, MapEntryWithoutANameLeavesTheModInactive) {
  // The list contains an empty name on purpose: if a missing name were taken for an empty one, it
  // would match and the mod would be active.
  StartEnemy("maps=Arena,,Dungeon\n");
  void* a = hs::NewCharacter(Character(1));
  void* b = hs::NewCharacter(Character(2));
  void* nameless = hs::NewMapInfo("Arena");
  hs::Set<const char*>(nameless, hs::off::map_info::kName, nullptr);
  for (void* info : {static_cast<void*>(nullptr), nameless}) {
    // Makes the mod active before each nameless entry, so the inactivity found below must come
    // from that entry.
    EnterMap("Arena");
    hs::ClearEvents();
    hs::game::EnterMap(info);
    const auto entries = hs::EventsOf(Routine::kEnterMap);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Word(0), reinterpret_cast<std::uintptr_t>(info));
    hs::game::IsHostile(0, a, b);
    EXPECT_EQ(hs::CountOf(Routine::kIsHostile), 1u) << "inactive after the nameless entry";
  }
}

// Without a file the list of maps is empty, so no name matches, not even the empty one. That
// differs from a list holding an empty entry, which does match an empty map name.
TEST_F(EnemyTest, AbsentSettingsFileKeepsTheModInactiveEverywhere) {
  StartMod("enemy", settings_.dir());
  EXPECT_EQ(hs::CountOf(Routine::kDrawNameplate), 0u);
  void* player = hs::NewCharacter(Character(1));
  hs::SetPlayerCharacter(player);
  for (const char* map : {"Arena", "", "Dungeon"}) {
    SCOPED_TRACE(map);
    EnterMap(map);
    EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(2)))), kHostColour);
    hs::game::IsHostile(0, player, hs::NewCharacter(Character(3)));
    EXPECT_TRUE(Frame().empty());
  }
  EXPECT_EQ(hs::CountOf(Routine::kSetCharacterCircle), 0u);
  // One hostility test on each of the three maps, and all of them reached the host.
  EXPECT_EQ(hs::CountOf(Routine::kIsHostile), 3u);
}

// A new start reads the new file over the values in memory instead of going back to the defaults,
// and the state of the current map survives as well.
TEST_F(EnemyTest, NewStartKeepsWhatTheNewFileDoesNotName) {
  loader::Mod& mod = StartEnemy("enemy_color=FF112233\nmaps=Arena\nwarning_x=100\n");
  hs::SetPlayerCharacter(hs::NewCharacter(Character(1, 5)));
  EnterMap("Arena");
  mod.Stop();
  settings_.Write(kModName, "friend_color=FF445566\n// nothing else\n");
  mod.Start(settings_.dir());

  // Drawn before any new map entry, so it checks the state carried over from before the stop.
  EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(2)))), kEnemyColour)
      << "the map stays active and the enemy colour stays";
  EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(3, 5)))), kFriendColour);
  EnterMap("Arena");
  DrawEnemy();
  const std::vector<hs::Event> pictures = Frame();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].Int(0), 100);
  // No file named warning_y, so it still has its default of 32, while 100 comes from the first
  // file.
  EXPECT_EQ(pictures[0].Int(1), 32);

  // A new maps list takes effect at the next map entry, not before.
  mod.Stop();
  settings_.Write(kModName, "maps=Dungeon\n");
  mod.Start(settings_.dir());
  // The list now holds just "Dungeon", yet the mod is still active here: whether a map is listed
  // is decided when it is entered.
  EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(4)))), kEnemyColour);
  EnterMap("Arena");
  EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(5)))), kHostColour);
  EnterMap("Dungeon");
  EXPECT_EQ(DrawnColour(hs::NewNameplate(hs::NewCharacter(Character(6)))), kEnemyColour);
}

// Stopping must undo all four hooks. The test checks this twice: by the bytes at each address, and
// by calling the routines and looking at what the host did.
TEST_F(EnemyTest, StoppedModLeavesEverythingToTheHost) {
  loader::Mod& mod = StartWithPlayer();
  EnterMap("Arena");
  mod.Stop();
  for (const std::uintptr_t address : {hs::addr::kDrawNameplate, hs::addr::kEnterMap,
                                       hs::addr::kRenderFrame, hs::addr::kIsHostile}) {
    const std::vector<std::uint8_t> stub = hs::StubBytes(address);
    // The bytes now at the address must equal the host's own stub, which means no patch is left
    // there.
    EXPECT_EQ(hs::CurrentBytes(address, stub.size()), stub) << std::hex << address;
  }
  hs::ClearEvents();
  void* player = hs::NewCharacter(Character(1));
  void* enemy = hs::NewCharacter(Character(2));
  hs::SetPlayerCharacter(player);
  EXPECT_EQ(DrawnColour(hs::NewNameplate(enemy)), kHostColour);
  // The two would be enemies under the mod's rule, which answers 1, so 0 is the host's own answer.
  EXPECT_EQ(hs::game::IsHostile(0, player, enemy), 0);
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(hs::CountOf(Routine::kSetCharacterCircle), 0u);
  EXPECT_EQ(hs::CountOf(Routine::kIsHostile), 1u);
}

}  // namespace
