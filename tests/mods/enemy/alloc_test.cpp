// The per-nameplate and per-frame hooks allocate nothing: an allocation counter around
// calls of the hooked host addresses, with the host's own work left out of the count.
#include <gtest/gtest.h>

#include <detours.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "enemy_test_support.h"

namespace {

using namespace enemy_test;
namespace hs = hostsim;

// The host routines take their object in a register and clear their own stack arguments. Pointers
// and replacements must use the same convention, or arguments would be read from the wrong place
// and the stack left unbalanced.
#define THISCALL __attribute__((thiscall))

using DrawNameplateFn = void(THISCALL*)(void* nameplate, const float* position);
using RenderFrameFn = void(THISCALL*)(void* self);
using IsHostileFn = std::uint8_t(THISCALL*)(void* self, std::uint32_t value, void* first,
                                            void* second);
using SetCharacterCircleFn = int(THISCALL*)(void* character, std::int32_t circle);
using DrawPictureFn = int(THISCALL*)(void* overlay, std::int32_t x, std::int32_t y,
                                     std::uint32_t picture);

// Hooks of the test's own, installed below mod_enemy's, that pause the count while the
// simulated host does its (allocating) bookkeeping.
DrawNameplateFn g_drawNameplate = reinterpret_cast<DrawNameplateFn>(hs::addr::kDrawNameplate);
// Like the other g_ pointers, this starts as the host address; attaching rewrites it to a
// trampoline, so the Paused function below reaches the host's code and not itself again.
RenderFrameFn g_renderFrame = reinterpret_cast<RenderFrameFn>(hs::addr::kRenderFrame);
IsHostileFn g_isHostile = reinterpret_cast<IsHostileFn>(hs::addr::kIsHostile);
SetCharacterCircleFn g_setCircle =
    reinterpret_cast<SetCharacterCircleFn>(hs::addr::kSetCharacterCircle);
DrawPictureFn g_drawPicture = reinterpret_cast<DrawPictureFn>(hs::addr::kDrawPicture);

// Counts up and down instead of setting a flag, so where one paused routine runs inside another
// the count resumes only when the outermost one returns.
struct Pause {
  Pause() { ++g_countPaused; }
  ~Pause() { --g_countPaused; }
};

void THISCALL PausedDrawNameplate(void* nameplate, const float* position) {
  Pause pause;
  g_drawNameplate(nameplate, position);
}
void THISCALL PausedRenderFrame(void* self) {
  Pause pause;
  g_renderFrame(self);
}
std::uint8_t THISCALL PausedIsHostile(void* self, std::uint32_t value, void* first, void* second) {
  Pause pause;
  // The result is computed before pause is destroyed, so the whole host call stays out of the
  // count.
  return g_isHostile(self, value, first, second);
}
int THISCALL PausedSetCircle(void* character, std::int32_t circle) {
  Pause pause;
  return g_setCircle(character, circle);
}
int THISCALL PausedDrawPicture(void* overlay, std::int32_t x, std::int32_t y,
                               std::uint32_t picture) {
  Pause pause;
  return g_drawPicture(overlay, x, y, picture);
}

// The slot is the address of a g_ pointer, not its value, because Detours reads the target from it
// and writes the trampoline back into it.
struct PauseHook {
  void** slot;
  void* replacement;
};
const PauseHook kPauseHooks[] = {
    {reinterpret_cast<void**>(&g_drawNameplate), reinterpret_cast<void*>(&PausedDrawNameplate)},
    {reinterpret_cast<void**>(&g_renderFrame), reinterpret_cast<void*>(&PausedRenderFrame)},
    {reinterpret_cast<void**>(&g_isHostile), reinterpret_cast<void*>(&PausedIsHostile)},
    {reinterpret_cast<void**>(&g_setCircle), reinterpret_cast<void*>(&PausedSetCircle)},
    {reinterpret_cast<void**>(&g_drawPicture), reinterpret_cast<void*>(&PausedDrawPicture)},
};

// Attaches or detaches all five hooks in one transaction. Nothing is patched before the commit,
// whose result also reports an attach or detach that failed earlier, so one check covers the loop.
void AttachPauseHooks(bool attach) {
  DetourTransactionBegin();
  for (const PauseHook& hook : kPauseHooks) {
    if (attach) {
      DetourAttach(hook.slot, hook.replacement);
    } else {
      DetourDetach(hook.slot, hook.replacement);
    }
  }
  ASSERT_EQ(DetourTransactionCommit(), NO_ERROR);
}

// The mod's hooks, called the way the host calls them: straight at the host addresses.
const auto kCallDrawNameplate = reinterpret_cast<DrawNameplateFn>(hs::addr::kDrawNameplate);
// Calls must go to the host address: g_renderFrame, once attached, leads past the hooks and would
// measure nothing.
const auto kCallRenderFrame = reinterpret_cast<RenderFrameFn>(hs::addr::kRenderFrame);
const auto kCallIsHostile = reinterpret_cast<IsHostileFn>(hs::addr::kIsHostile);

class EnemyAllocationTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    modtest::HostTest::SetUp();
    AttachPauseHooks(true);
  }
  void TearDown() override {
    // The mod goes first, the reverse of the set-up order, because its hooks lie on top of the
    // pause hooks.
    mod_.reset();
    AttachPauseHooks(false);
    modtest::HostTest::TearDown();
  }

  // Loads the mod without starting it, with the counting entries added to the host's import
  // overrides. Starting is left to the test, so that the allocations of reading the settings can
  // be counted.
  void LoadCountedMod() {
    std::vector<loader::ImportOverride> overrides = modtest::HostImportOverrides();
    for (const auto& entry : CountingImportOverrides()) overrides.push_back(entry);
    std::string error;
    mod_ = loader::Mod::Load(modtest::ModPath("enemy"), overrides, &error);
    ASSERT_NE(mod_, nullptr) << error;
  }

  // Allocations the mod makes during `calls`.
  template <class Calls>
  unsigned Counted(Calls calls) {
    // The counter is cleared before it is armed and read after it is disarmed, so work of the test
    // outside calls does not enter the result.
    g_allocations = 0;
    g_countArmed = 1;
    calls();
    g_countArmed = 0;
    return g_allocations;
  }

  std::unique_ptr<loader::Mod> mod_;
  modtest::SettingsFolder settings_;
};

TEST_F(EnemyAllocationTest, NameplateFrameAndHostilityHooksAllocateNothing) {
  LoadCountedMod();
  settings_.Write(kModName, std::string(kBaseSettings) + "maps=A,B,C,D,E,F,G,H,I,J,Arena\n");
  // The count sees the mod's own allocations: reading the settings makes some.
  EXPECT_GT(Counted([&] { mod_->Start(settings_.dir()); }), 0u);

  void* player = hs::NewCharacter(Character(1, 7));
  hs::SetPlayerCharacter(player);
  void* enemy = hs::NewCharacter(Character(2));
  void* ally = hs::NewCharacter(Character(3, 7));
  hs::CharacterSpec monster_spec = Character(4);
  monster_spec.kind = 2;
  void* monster = hs::NewCharacter(monster_spec);
  // One plate for each kind of character the hook may meet: enemy, ally with the player's own
  // value 7, the player, a monster, and none at all.
  void* plates[] = {hs::NewNameplate(enemy), hs::NewNameplate(ally), hs::NewNameplate(player),
                    hs::NewNameplate(monster), hs::NewNameplate(nullptr)};
  const float position[3] = {1.0f, 2.0f, 3.0f};
  void* frame_object = hs::NewBlock(16);

  // Dungeon is not in the maps line written above and Arena is its last entry, so the hooks are
  // measured both idle and at work. Entering the map happens outside the count.
  for (const char* map : {"Dungeon", "Arena"}) {
    SCOPED_TRACE(map);
    EnterMap(map);
    const std::size_t pictures = hs::CountOf(hs::Routine::kDrawPicture);
    const unsigned nameplates = Counted([&] {
      // Three rounds over five plates make 15 calls, covering the first drawing of a plate as well
      // as repeated ones.
      for (int frame = 0; frame < 3; ++frame) {
        for (void* plate : plates) kCallDrawNameplate(plate, position);
      }
    });
    EXPECT_EQ(nameplates, 0u) << "EnemyNameplateHook";
    EXPECT_EQ(Counted([&] { kCallRenderFrame(frame_object); }), 0u) << "WarningFrameHook";
    EXPECT_EQ(Counted([&] { kCallRenderFrame(frame_object); }), 0u) << "WarningFrameHook, idle";
    const unsigned hostility = Counted([&] {
      kCallIsHostile(frame_object, 0, player, enemy);
      kCallIsHostile(frame_object, 0, player, ally);
      kCallIsHostile(frame_object, 0, player, monster);
      kCallIsHostile(frame_object, 0, player, player);
    });
    EXPECT_EQ(hostility, 0u) << "HostilityHook";
    // The hooks did their work while counted.
    const bool active = std::string(map) == "Arena";
    // Zero allocations would also result from hooks that did nothing. One picture on Arena, over
    // both frames together, and none on Dungeon shows that the mod really acted.
    EXPECT_EQ(hs::CountOf(hs::Routine::kDrawPicture) - pictures, active ? 1u : 0u);
  }
  EXPECT_GT(hs::CountOf(hs::Routine::kSetCharacterCircle), 0u);
}

}  // namespace
