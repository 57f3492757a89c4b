// The allocation counter counts a mod's own heap requests and nothing else.
#include <gtest/gtest.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class AllocationCounterTest : public modtest::CountingHostTest {};

TEST_F(AllocationCounterTest, CountsTheModsRequestsButNotTheTestsOrTheSimulators) {
  modtest::SettingsFolder settings;
  settings.Write("vornik.mod.social", "btnHomePage=https://www.example.com/\n");
  loader::Mod& mod = LoadCountedMod("social");

  // Reading the settings builds the link table on the heap.
  EXPECT_GT(modtest::AllocationsDuring([&] { mod.Start(settings.dir()); }), 0u);
  // The test's own requests and the simulator's (every record, every logged call).
  EXPECT_EQ(modtest::AllocationsDuring([] {
              std::vector<std::unique_ptr<std::string>> own;
              for (int i = 0; i < 100; ++i) own.push_back(std::make_unique<std::string>(64, 'x'));
              for (int i = 0; i < 100; ++i) hostsim::NewElement(std::string(40, 'e'));
              hostsim::game::HandleControlClick(nullptr);
            }),
            0u);
  EXPECT_GE(hostsim::Events().size(), 1u);
}

}  // namespace
