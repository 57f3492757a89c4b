// mod_cooldown's cell and cooldown hooks allocate nothing.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <functional>

namespace {

namespace game = hostsim::game;

// Skill cells and cooldown texts are drawn in pairs to exercise the link between the two hooks: a
// text appears only when the cooldown is drawn where a cell of the skill form was just drawn. Each
// case runs 400 frames and checks both the allocations and the exact number of texts, so the
// silent paths are measured as well as the drawing one.
class CooldownAllocationTest : public modtest::CountingHostTest {};

TEST_F(CooldownAllocationTest, CellsAndCooldownTextsAllocateNothing) {
  loader::Mod& mod = LoadCountedMod("cooldown");
  mod.StartRaw(nullptr);

  void* skill_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkill", false));
  void* other_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkillBook", false));
  void* lone_cell = hostsim::NewUiCell(nullptr, true);
  // One value for each text format: 7300 is 2 h 1 min 40 s and shows hours and minutes, while
  // 754.5 shows minutes and seconds.
  void* cooldowns[] = {
      hostsim::NewSkillCooldown(7300.0f, 0.0f),  // 02:01
      hostsim::NewSkillCooldown(754.5f, 0.0f),   // 12:34
      hostsim::NewSkillCooldown(42.0f, 0.0f),    // 42
      hostsim::NewSkillCooldown(0.42f, 0.0f),    // 0.4
  };
  const struct {
    const char* name;
    std::function<void(int)> draw;
    std::size_t texts;  // per frame
  } cases[] = {
      {"skill cell and its cooldown text",
       [&](int i) {
         game::DrawUiCell(skill_cell, 10 + i % 7, 20);
         game::DrawSkillCooldown(cooldowns[i % 4], 10 + i % 7, 20);
       },
       1},
      {"skill cell, display elsewhere",
       [&](int i) {
         game::DrawUiCell(skill_cell, 10, 20);
         // Drawn at x 11 while the cell is at x 10, so the positions do not match and no text is
         // due.
         game::DrawSkillCooldown(cooldowns[i % 4], 11, 20);
       },
       0},
      {"cells of another form and of no form",
       [&](int i) {
         game::DrawUiCell(other_cell, i, 0);
         game::DrawUiCell(lone_cell, i, 0);
         // The position matches the last cell drawn, but that cell has no form, so there is still
         // no text.
         game::DrawSkillCooldown(cooldowns[i % 4], i, 0);
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count below is exact, so texts from the previous case must not carry over.
    hostsim::ClearEvents();
    EXPECT_EQ(modtest::AllocationsDuring([&] {
                for (int i = 0; i < 400; ++i) c.draw(i);
              }),
              0u);
    EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kWriteText), 400 * c.texts);
  }
}

}  // namespace
