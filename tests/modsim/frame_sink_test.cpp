// The simulator's frame sink: what the drawing routines hand it is what they read from the
// records at the moment of drawing, and without a sink the routines behave as before.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>

#include <string>
#include <vector>

namespace {

namespace hs = hostsim;

// Remembers every drawing call as one line.
class RecordingSink : public hs::FrameSink {
 public:
  // Kept as whole records because the tests compare single fields. They do not appear in `calls`,
  // so the order between nameplates and other drawings is not recorded.
  std::vector<hs::NameplateDrawing> nameplates;
  std::vector<std::string> calls;

  void Nameplate(const hs::NameplateDrawing& drawing) override { nameplates.push_back(drawing); }
  // The colours are left unnamed and unrecorded; "text" and "plain" tell outlined text from text
  // without an outline.
  void Text(const std::string& text, std::int32_t x, std::int32_t y, std::uint32_t,
            bool with_outline, std::uint32_t) override {
    calls.push_back((with_outline ? "text " : "plain ") + text + " " + std::to_string(x) + "," +
                    std::to_string(y));
  }
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::uint32_t) override {
    calls.push_back("rect " + std::to_string(left) + "," + std::to_string(top) + "," +
                    std::to_string(right) + "," + std::to_string(bottom));
  }
  void PictureLoaded(std::uint32_t, const std::string& file, std::uint32_t,
                     std::uint32_t) override {
    calls.push_back("loaded " + file);
  }
  void Picture(std::int32_t, std::int32_t, std::uint32_t) override { calls.push_back("picture"); }
  void ItemIcon(std::int32_t, std::int32_t, std::int32_t w, std::int32_t h, std::uint32_t id,
                std::uint16_t type) override {
    calls.push_back("icon " + std::to_string(id) + " type " + std::to_string(type) + " " +
                    std::to_string(w) + "x" + std::to_string(h));
  }
  void UiCell(std::int32_t, std::int32_t, const std::string& form) override {
    calls.push_back("cell " + form);
  }
  void SkillCooldown(std::int32_t, std::int32_t, float, float) override {
    calls.push_back("cooldown");
  }
  // A whole form becomes one line, with each element appended as name@x,y=caption.
  void Interface(const std::vector<hs::FormDrawing>& forms) override {
    for (const hs::FormDrawing& form : forms) {
      std::string line = "form " + form.name;
      for (const hs::ElementDrawing& element : form.elements) {
        line += " " + element.name + "@" + std::to_string(element.place.x) + "," +
                std::to_string(element.place.y) + "=" + element.caption;
      }
      calls.push_back(line);
    }
  }
};

class FrameSinkTest : public ::testing::Test {
 protected:
  // The sink is set after Reset, so that drawing starts from an empty host with the sink in place.
  void SetUp() override {
    hs::LayOut();
    hs::Reset();
    hs::SetFrameSink(&sink_);
  }
  void TearDown() override {
    // The host holds a plain pointer to a member of this fixture, so it has to be cleared before
    // the fixture is destroyed.
    hs::SetFrameSink(nullptr);
    // Undoes the folder that the LoadPicture test sets, which would otherwise reach later tests.
    hs::SetGameFolder(".");
    hs::Reset();
  }
  RecordingSink sink_;
};

TEST_F(FrameSinkTest, NameplateCarriesColourAndCircleAsAtDrawTime) {
  hs::CharacterSpec wanted;
  wanted.id = 3;
  wanted.height = 50;
  wanted.name = "Morana";
  void* character = hs::NewCharacter(wanted);
  void* plate = hs::NewNameplate(character, 0xFF111111);
  // Overwrites the colour given at creation. The sink must report FFFF0000, which shows that the
  // field is read when the nameplate is drawn.
  hs::Set<std::uint32_t>(plate, hs::off::nameplate::kNameColour, 0xFFFF0000);
  hs::game::SetCharacterCircle(character, 2);
  hs::game::DrawNameplate(plate, 10, 20, 5);
  ASSERT_EQ(sink_.nameplates.size(), 1u);
  const hs::NameplateDrawing& drawing = sink_.nameplates[0];
  EXPECT_EQ(drawing.name, "Morana");
  EXPECT_EQ(drawing.name_colour, 0xFFFF0000u);
  EXPECT_EQ(drawing.circle, 2);
  EXPECT_EQ(drawing.foot_x, hs::kScreenOriginX + 10);
  // The third coordinate is height and lifts the point on the screen: the feet lie at 20 - 5, and
  // the head at 20 - (5 + 50) with the character's height of 50.
  EXPECT_EQ(drawing.foot_y, hs::kScreenOriginY + 20 - 5);
  EXPECT_EQ(drawing.head_y, hs::kScreenOriginY + 20 - 55);  // raised by the height
}

TEST_F(FrameSinkTest, HiddenNameplateIsNotDrawn) {
  hs::SetNameplateShown(0);
  hs::game::DrawNameplate(hs::NewNameplate(hs::NewCharacter({})), 0, 0, 0);
  EXPECT_TRUE(sink_.nameplates.empty());
  // The call is still logged although nothing was drawn, so the event log alone cannot tell
  // whether a nameplate was visible.
  EXPECT_EQ(hs::CountOf(hs::Routine::kDrawNameplate), 1u);
}

TEST_F(FrameSinkTest, DrawingRoutinesReachTheSinkInCallOrder) {
  hs::NewItem({7, 49, {}, {}, {}, true});
  void* form = hs::NewForm("frmSkill");
  hs::game::DrawItemIcon(hs::NewItemIcon({7}), 1, 2);
  // No record exists for item 8, so its icon is reported with type 0. The box size 40x40 replaces
  // the 32x32 of the plain icon call.
  hs::game::DrawItemIconInBox(hs::NewItemIcon({8}), 1, 2, 40, 40);
  hs::game::FillRectangle(1, 2, 3, 4, 0xFF00FF00);
  hs::game::WriteTextPlain("Lv1", 5, 6, 0xFF000000);
  hs::game::WriteText("12:34", 7, 8, 0xFFFFFFFF, 0xFF000000);
  hs::game::DrawUiCell(hs::NewUiCell(form), 0, 0);
  hs::game::DrawSkillCooldown(hs::NewSkillCooldown(3, 1), 0, 0);
  EXPECT_EQ(sink_.calls, (std::vector<std::string>{"icon 7 type 49 32x32", "icon 8 type 0 40x40",
                                                   "rect 1,2,3,4", "plain Lv1 5,6",
                                                   "text 12:34 7,8", "cell frmSkill", "cooldown"}));
}

TEST_F(FrameSinkTest, InterfacePassShowsCaptionsAtRenderTime) {
  void* form = hs::NewForm("frmMinimap");
  void* label = hs::NewElement("labClock", form);
  hs::PlaceForm(form, {600, 10, 150, 170});
  // The element's place is relative to its form: 600 + 15 and 10 + 150 give the 615,160 that the
  // sink receives.
  hs::PlaceElement(label, form, {15, 150, 120, 16});
  hs::game::SetLabelCaption(label, "14:05:36");
  // The caption reaches the sink only here; setting it adds no line of its own to `calls`.
  hs::game::RenderFrame();
  EXPECT_EQ(sink_.calls, (std::vector<std::string>{"form frmMinimap labClock@615,160=14:05:36"}));
}

TEST_F(FrameSinkTest, LoadPictureResolvesAgainstTheGameFolder) {
  hs::SetGameFolder("game");
  // The path is given with backslashes, as the mods write it. Elsewhere than on Windows the host
  // has to turn them into slashes before the file can be found.
  hs::game::LoadPicture(hs::NewPicture(), "texture\\mods\\x.png", 32, 32, 0, 0, 0, 0);
#ifdef _WIN32
  EXPECT_EQ(sink_.calls, (std::vector<std::string>{"loaded game\\texture\\mods\\x.png"}));
#else
  EXPECT_EQ(sink_.calls, (std::vector<std::string>{"loaded game/texture/mods/x.png"}));
#endif
}

TEST_F(FrameSinkTest, WithoutASinkOnlyTheLogSeesTheDrawing) {
  hs::SetFrameSink(nullptr);
  hs::game::WriteText("x", 0, 0, 0, 0);
  hs::game::RenderFrame();
  EXPECT_TRUE(sink_.calls.empty());
  // The two events are the text and the frame; both are logged without a sink.
  EXPECT_EQ(hs::Events().size(), 2u);
}

}  // namespace
