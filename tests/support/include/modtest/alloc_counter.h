// Counts the heap requests that loaded mods make themselves, so a test can say "this path
// allocates nothing". The host simulator's own requests (its event log) are never counted.
//
// win32: a counted mod's DLL carries its C++ runtime and reaches the heap only through its
// msvcrt imports (malloc, calloc, realloc, _strdup); the loader points those at counters.
// linux32: the executable replaces the process's allocation functions; a request counts when
// the innermost frame of its stack that lies in the executable or in a counted mod lies in the
// mod (so libstdc++'s and the C library's work on the mod's behalf counts, the simulator's
// does not).
//
//   class MyAllocationTest : public modtest::CountingHostTest {};
//   TEST_F(MyAllocationTest, DrawAllocatesNothing) {
//     StartCountedMod("title", settings.dir());
//     EXPECT_EQ(modtest::AllocationsDuring([&] { hostsim::game::DrawNameplate(...); }), 0u);
//   }
#pragma once

#include <loader/loader.h>

#include <memory>
#include <string>
#include <vector>

#include "modtest/modtest.h"

namespace modtest {

// False where the counter cannot work (a sanitizer build owns the allocator).
bool AllocationCountingAvailable();

// Lays out the host and loads mod_<short_name> with the host's import overrides and the
// counting ones; the mod's requests are counted from now on while counting is armed. Null and
// a gtest failure when it cannot be loaded.
std::unique_ptr<loader::Mod> LoadCountedMod(const std::string& short_name);
// Forgets every mod LoadCountedMod registered (call after unloading them).
void ForgetCountedMods();

// Arms the counter at zero / disarms it and returns the requests counted meanwhile.
void StartCountingAllocations();
unsigned long StopCountingAllocations();

// The counted mods' heap requests while `work` runs.
template <class Work>
unsigned long AllocationsDuring(Work&& work) {
  StartCountingAllocations();
  work();
  return StopCountingAllocations();
}

// HostTest whose mods are loaded with the counter; skips every test where counting is not
// available.
class CountingHostTest : public HostTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  loader::Mod& LoadCountedMod(const std::string& short_name);
  loader::Mod& StartCountedMod(const std::string& short_name, const std::string& dir);
};

}  // namespace modtest
