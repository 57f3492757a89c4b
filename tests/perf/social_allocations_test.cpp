// mod_social's click hook allocates nothing, with and without a link: the folded name goes
// into one buffer reserved when the settings are read.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <string>

namespace {

// Clicks controls in the simulated host 500 times per case and checks both the allocation count
// and the number of links opened. The mod is started and the controls are created before counting
// begins, so setup allocations stay out of the result.
class SocialAllocationTest : public modtest::CountingHostTest {};

TEST_F(SocialAllocationTest, ClicksAllocateNothing) {
  modtest::SettingsFolder settings;
  // Names match regardless of case and spaces: the second key folds to 28 characters and is
  // reached by clicking aControlNameOfThirtyTwoChars.
  settings.Write("vornik.mod.social",
                 "btnHomePage=https://www.example.com/\n"
                 "A Control Name Of Thirty Two Chars=https://long.example.com/\n");
  StartCountedMod("social", settings.dir());
  const struct {
    const char* name;
    void* control;
    bool opens;
  } cases[] = {
      {"no link, short name", hostsim::NewElement("btnClose"), false},
      {"no link, name longer than 15 characters", hostsim::NewElement("btnCloseTheWholeWindow"),
       false},
      {"no link, longer than every bound name", hostsim::NewElement(std::string(60, 'n')), false},
      {"null control", nullptr, false},
      {"link, short name", hostsim::NewElement("BtnHomePage"), true},
      {"link, long name", hostsim::NewElement("aControlNameOfThirtyTwoChars"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of opened links grows across cases, so each case measures from its own starting
    // size.
    const std::size_t opens = hostsim::ShellOpens().size();
    EXPECT_EQ(modtest::AllocationsDuring([&] {
                for (int i = 0; i < 500; ++i)
                  hostsim::game::HandleControlClick(c.control, 1, 2, 3, 4);
              }),
              0u);
    EXPECT_EQ(hostsim::ShellOpens().size() - opens, c.opens ? 500u : 0u);
  }
}

}  // namespace
