// Allocation benchmark of DrawUiCellHook and DrawSkillCooldownHook: the built mod in the
// simulated host, many frames of skill-window cells with their cooldown displays and of cells
// of other forms. Prints the heap requests the mod made per case; every case should show none.
// For instruction counts run it under callgrind
// (--no-count leaves the heap counting off, whose stack walks would swamp the figures):
//   valgrind --tool=callgrind --smc-check=all bin/cooldown_bench --no-count
//   callgrind_annotate callgrind.out.<pid> | grep -E 'Hook|FormatCooldownText'
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "heap_counter.h"

namespace {

namespace game = hostsim::game;

bool g_count = true;  // heap requests counted (off under callgrind)

constexpr int kFrames = 20000;

int Measure(const char* what, const std::function<void(int)>& draw) {
  bench::CountHeapRequests(g_count);
  const unsigned long before = bench::ModHeapRequests();
  for (int i = 0; i < kFrames; ++i) {
    draw(i);
    if (i % 1000 == 999) hostsim::ClearEvents();  // keeps the simulator's log small
  }
  const unsigned long requests = bench::ModHeapRequests() - before;
  bench::CountHeapRequests(false);
  std::printf("%-46s %6d frames  %6lu heap requests by the mod\n", what, kFrames, requests);
  return requests == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  g_count = !(argc > 1 && std::strcmp(argv[1], "--no-count") == 0);
  std::unique_ptr<loader::Mod> mod = bench::LoadCountedMod("cooldown");
  mod->StartRaw(nullptr);

  void* skill_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkill", false));
  void* other_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkillBook", false));
  void* lone_cell = hostsim::NewUiCell(nullptr, true);
  void* cooldowns[] = {
      hostsim::NewSkillCooldown(7300.0f, 0.0f),  // 02:01
      hostsim::NewSkillCooldown(754.5f, 0.0f),   // 12:34
      hostsim::NewSkillCooldown(42.0f, 0.0f),    // 42
      hostsim::NewSkillCooldown(0.42f, 0.0f),    // 0.4
  };

  int faults = 0;
  faults += Measure("skill cell and its cooldown text", [&](int i) {
    game::DrawUiCell(skill_cell, 10 + i % 7, 20);
    game::DrawSkillCooldown(cooldowns[i % 4], 10 + i % 7, 20);
  });
  faults += Measure("skill cell, display elsewhere", [&](int i) {
    game::DrawUiCell(skill_cell, 10, 20);
    game::DrawSkillCooldown(cooldowns[i % 4], 11, 20);
  });
  faults += Measure("cells of another form and of no form", [&](int i) {
    game::DrawUiCell(other_cell, i, 0);
    game::DrawUiCell(lone_cell, i, 0);
    game::DrawSkillCooldown(cooldowns[i % 4], i, 0);
  });
  mod->Stop();
  return faults == 0 ? 0 : 1;
}
