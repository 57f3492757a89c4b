// mod_title's nameplate hook and its title-text hook allocate nothing.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>

namespace {

namespace game = hostsim::game;

// Draws nameplates and asks for title texts, 500 times per case, expecting no allocation in either
// hook. SetUp starts the mod and creates items 10 and 11 before each test; nameplates refer to
// items by id, and some cases use an id or kind that gives no title.
void* PlayerNameplate(std::uint16_t title_item, std::int32_t kind = 1) {
  hostsim::CharacterSpec wanted;
  wanted.kind = kind;
  wanted.title_item = title_item;
  return hostsim::NewNameplate(hostsim::NewCharacter(wanted));
}

void TitleItem(std::uint32_t id, const char* name_colour) {
  hostsim::ItemSpec item;
  item.id = id;
  item.type = 25;
  item.name_colour = name_colour;
  item.title_colour = "FF00FF00";
  item.title = "A title of twenty ch";
  hostsim::NewItem(item);
}

class TitleAllocationTest : public modtest::CountingHostTest {
 protected:
  void SetUp() override {
    CountingHostTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it must be checked
    // before starting the mod.
    if (IsSkipped()) return;
    StartCountedMod("title", "unused");
    TitleItem(10, "00FF00");
    TitleItem(11, "0");
  }
};

TEST_F(TitleAllocationTest, NameplatesAllocateNothing) {
  // Item 12 is never created, which gives the not-found case; the last case keeps item 10 and
  // changes only the kind.
  const struct {
    const char* name;
    void* nameplate;
  } cases[] = {
      {"title colour", PlayerNameplate(10)},    {"exactly \"0\"", PlayerNameplate(11)},
      {"no title", PlayerNameplate(0)},         {"title not found", PlayerNameplate(12)},
      {"not a player", PlayerNameplate(10, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(modtest::AllocationsDuring([&] {
                for (int i = 0; i < 500; ++i) game::DrawNameplate(c.nameplate, 1.0f, 2.0f, 3.0f);
              }),
              0u);
  }
}

TEST_F(TitleAllocationTest, TitleTextsAllocateNothing) {
  for (const std::uint32_t id : {10u, 0u}) {
    SCOPED_TRACE(id != 0 ? "the mod's own title" : "the host's title");
    char text[16];
    std::uint32_t colour = 0;
    EXPECT_EQ(modtest::AllocationsDuring([&] {
                for (int i = 0; i < 500; ++i) game::GetTitleText(id, text, &colour);
              }),
              0u);
    // The 20-character title is cut to 15 characters plus the terminating NUL, which fills text
    // exactly.
    EXPECT_STREQ(text, id != 0 ? "A title of twen" : "host title");
  }
}

}  // namespace
