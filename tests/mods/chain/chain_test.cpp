// DrawNameplate (0x470690) hooked by mod_enemy, mod_power and mod_title at once: one host call
// runs the replacement of the mod started last first, each reaches the next through its own
// slot, and the host draws once. Checked for every start order, then while the mods are
// stopped and unloaded one by one in every stop order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace {

namespace hs = hostsim;
using hs::Routine;

constexpr std::uintptr_t kDrawNameplate = 0x470690;
constexpr std::uint32_t kPlainColour = 0xFF123456;  // what the nameplate holds before drawing
constexpr std::uint32_t kEnemyColour = 0xFFFF0000;  // mod_enemy's default
constexpr std::uint32_t kTitleColour = 0xFF00FFFF;  // the title item's name colour
constexpr std::uint32_t kPowerColour = 0xFF112233;
constexpr std::uint16_t kTitleItem = 9;
constexpr std::int32_t kTargetId = 2;

enum Mod { kEnemy, kPower, kTitle };
const char* const kShortNames[] = {"enemy", "power", "title"};

using Order = std::array<Mod, 3>;

std::vector<Order> AllOrders() {
  std::vector<Order> orders;
  Order order = {kEnemy, kPower, kTitle};
  do orders.push_back(order);
  while (std::next_permutation(order.begin(), order.end()));
  return orders;
}

std::string Name(const Order& order) {
  std::string name;
  for (Mod mod : order) name += std::string(name.empty() ? "" : "_") + kShortNames[mod];
  return name;
}

// What one host call of DrawNameplate showed.
struct Drawing {
  std::uint32_t colour_at_draw = 0;
  bool circle_before_draw = false;
  bool label_after_draw = false;
  unsigned host_draws = 0;
  unsigned circles = 0;
  unsigned labels = 0;
};

class NameplateChainTest : public modtest::HostTest, public ::testing::WithParamInterface<Order> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    settings_.Write("vornik.mod.enemy", "maps=Arena\n");
    hs::NewItem({kTitleItem, 25, "FF0000", "FF00FFFF", "Champion", true});
  }

  // Loads and starts the mod, then gives it what it needs to act on the nameplate.
  loader::Mod& Start(Mod mod) {
    loader::Mod& loaded = StartMod(kShortNames[mod], settings_.dir());
    if (mod == kEnemy) hs::game::EnterMap(hs::NewMapInfo("Arena"));
    if (mod == kPower) {
      hs::game::ServerMessageHandler(hs::NewServerMessage({}, {kTargetId, 1500, kPowerColour}));
    }
    return loaded;
  }

  Drawing Draw() {
    hs::CharacterSpec player_spec;
    player_spec.id = 1;
    hs::SetPlayerCharacter(hs::NewCharacter(player_spec));
    hs::CharacterSpec target_spec;
    target_spec.id = kTargetId;
    target_spec.title_item = kTitleItem;
    void* plate = hs::NewNameplate(hs::NewCharacter(target_spec), kPlainColour);

    hs::ClearEvents();
    hs::game::DrawNameplate(plate, 10.0f, 20.0f, 5.0f);

    Drawing drawing;
    bool drawn = false;
    for (const hs::Event& event : hs::Events()) {
      if (event.routine == Routine::kDrawNameplate) {
        ++drawing.host_draws;
        drawing.colour_at_draw = event.read.at(0);
        drawn = true;
      } else if (event.routine == Routine::kSetCharacterCircle) {
        ++drawing.circles;
        drawing.circle_before_draw = !drawn;
      } else if (event.routine == Routine::kWriteText) {
        ++drawing.labels;
        drawing.label_after_draw = drawn && event.text == "1500" && event.Word(3) == kPowerColour;
      }
    }
    return drawing;
  }

  // Checks one drawing against the mods running, in the order they were started.
  void ExpectChain(const std::vector<Mod>& running) {
    const auto position = [&](Mod mod) {
      return std::find(running.begin(), running.end(), mod) - running.begin();
    };
    const bool enemy = position(kEnemy) < static_cast<long>(running.size());
    const bool power = position(kPower) < static_cast<long>(running.size());
    const bool title = position(kTitle) < static_cast<long>(running.size());

    // Of the two that write the name colour, the one started earlier sits nearer the host
    // routine and writes last.
    std::uint32_t colour = kPlainColour;
    if (enemy && title)
      colour = position(kTitle) < position(kEnemy) ? kTitleColour : kEnemyColour;
    else if (enemy)
      colour = kEnemyColour;
    else if (title)
      colour = kTitleColour;

    const Drawing drawing = Draw();
    EXPECT_EQ(drawing.host_draws, 1u);
    EXPECT_EQ(drawing.colour_at_draw, colour) << std::hex << drawing.colour_at_draw;
    EXPECT_EQ(drawing.circles, enemy ? 1u : 0u);
    if (enemy) {
      EXPECT_TRUE(drawing.circle_before_draw);
    }
    EXPECT_EQ(drawing.labels, power ? 1u : 0u);
    if (power) {
      EXPECT_TRUE(drawing.label_after_draw);
    }
  }

  modtest::SettingsFolder settings_;
};

INSTANTIATE_TEST_SUITE_P(StartOrders, NameplateChainTest, ::testing::ValuesIn(AllOrders()),
                         [](const auto& info) { return Name(info.param); });

TEST_P(NameplateChainTest, OneHostCallRunsEveryReplacementLastStartedFirst) {
  std::vector<Mod> running;
  for (Mod mod : GetParam()) {
    Start(mod);
    running.push_back(mod);
    SCOPED_TRACE("started " + std::string(kShortNames[mod]));
    ExpectChain(running);
  }
}

TEST_P(NameplateChainTest, EveryStopOrderKeepsTheRestChainedAndRestoresTheRoutine) {
  const std::vector<std::uint8_t> original = hs::StubBytes(kDrawNameplate);
  for (const Order& stop_order : AllOrders()) {
    SCOPED_TRACE("stop order " + Name(stop_order));
    loader::Mod* loaded[3] = {};
    std::vector<Mod> running;
    for (Mod mod : GetParam()) {
      loaded[mod] = &Start(mod);
      running.push_back(mod);
    }
    ExpectChain(running);
    for (Mod mod : stop_order) {
      SCOPED_TRACE("stopped and unloaded " + std::string(kShortNames[mod]));
      loaded[mod]->Stop();
      UnloadMod(*loaded[mod]);
      running.erase(std::find(running.begin(), running.end(), mod));
      ExpectChain(running);
    }
    EXPECT_EQ(hs::CurrentBytes(kDrawNameplate, original.size()), original);
  }
}

}  // namespace
