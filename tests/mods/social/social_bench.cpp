// Allocation benchmark of ControlClickHook: the built mod in the simulated host, many clicks
// of controls with and without a link. Prints the heap requests the mod made per case; every
// case should show none (the folded name goes into one buffer reserved when the settings are
// read). For instruction counts run it under callgrind
// (--no-count leaves the heap counting off, whose stack walks would swamp the figures):
//   valgrind --tool=callgrind --smc-check=all bin/social_bench --no-count
//   callgrind_annotate callgrind.out.<pid> | grep -E 'ControlClickHook|FindLink'
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "heap_counter.h"

namespace {

bool g_count = true;  // heap requests counted (off under callgrind)

constexpr int kClicks = 20000;

int Measure(const char* what, void* control) {
  bench::CountHeapRequests(g_count);
  const unsigned long before = bench::ModHeapRequests();
  for (int i = 0; i < kClicks; ++i) {
    hostsim::game::HandleControlClick(control, 1, 2, 3, 4);
    if (i % 1000 == 999) hostsim::ClearEvents();  // keeps the simulator's log small
  }
  const unsigned long requests = bench::ModHeapRequests() - before;
  bench::CountHeapRequests(false);
  std::printf("%-46s %6d clicks  %6lu heap requests by the mod\n", what, kClicks, requests);
  return requests == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  g_count = !(argc > 1 && std::strcmp(argv[1], "--no-count") == 0);
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.social",
               "btnHomePage=https://www.example.com/\n"
               "A Control Name Of Thirty Two Chars=https://long.example.com/\n");
  std::unique_ptr<loader::Mod> mod = bench::LoadCountedMod("social");
  mod->Start(folder.dir());

  int faults = 0;
  faults += Measure("no link, short name", hostsim::NewElement("btnClose"));
  faults += Measure("no link, name longer than 15 characters",
                    hostsim::NewElement("btnCloseTheWholeWindow"));
  faults +=
      Measure("no link, longer than every bound name", hostsim::NewElement(std::string(60, 'n')));
  faults += Measure("null control", nullptr);
  faults += Measure("link, short name", hostsim::NewElement("BtnHomePage"));
  faults += Measure("link, long name", hostsim::NewElement("aControlNameOfThirtyTwoChars"));
  mod->Stop();
  return faults == 0 ? 0 : 1;
}
