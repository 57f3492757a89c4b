// Benchmark: heap allocations that mod_itemlv makes while badges are drawn. The mod is loaded
// into the simulated host with its allocation routines redirected to counters; every badge
// kind and the no-badge paths are drawn many times through both icon routines. Prints the
// allocations per drawing; the per-frame path is meant to make none. Also runs under
// callgrind for instruction counts (valgrind --tool=callgrind --smc-check=all).
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "alloc_count.h"

namespace {

constexpr int kDrawings = 2000;

void* IconOf(std::uint32_t id, std::uint16_t type, hostsim::ItemIconSpec icon) {
  hostsim::ItemSpec item;
  item.id = id;
  item.type = type;
  hostsim::NewItem(item);
  icon.item_id = static_cast<std::uint16_t>(id);
  return hostsim::NewItemIcon(icon);
}

hostsim::ItemIconSpec Icon(std::uint16_t marker, std::uint16_t level, std::uint32_t param,
                           std::uint16_t gate = 0) {
  hostsim::ItemIconSpec spec;
  spec.marker = marker;
  spec.level = level;
  spec.param = param;
  spec.gate = gate;
  for (std::uint16_t& part : spec.parts) part = 13;
  return spec;
}

}  // namespace

int main() {
  hostsim::LayOut();
  hostsim::Reset();
  std::vector<loader::ImportOverride> overrides = modtest::HostImportOverrides();
  for (const auto& extra : alloc_count::ImportOverrides()) overrides.push_back(extra);
  std::string error;
  std::unique_ptr<loader::Mod> mod =
      loader::Mod::Load(modtest::ModPath("itemlv"), overrides, &error);
  if (!mod) {
    std::printf("cannot load mod_itemlv: %s\n", error.c_str());
    return 2;
  }
  if (alloc_count::RedirectLoadedMod(*mod) < 0) {
    std::printf("cannot redirect mod_itemlv's allocation routines\n");
    return 2;
  }
  alloc_count::ResetAllocations();
  mod->Start("unused");
  std::printf("%-28s %lu allocations (the counter at work: hook installation)\n", "Start",
              alloc_count::Allocations());

  hostsim::NewItemParam(0x51, 12);
  const struct {
    const char* name;
    void* icon;
  } cases[] = {
      {"level (type 49)", IconOf(1, 49, Icon(0, 77, 0))},
      {"level sum (type 59)", IconOf(2, 59, Icon(0, 0, 0))},
      {"plus (type 11)", IconOf(3, 11, Icon(0, 0, 0x51))},
      {"plus without record -> App", IconOf(4, 11, Icon(20000, 0, 0x99))},
      {"App (type 12)", IconOf(5, 12, Icon(20000, 0, 0))},
      {"no badge (type 12)", IconOf(6, 12, Icon(0, 0, 0))},
      {"gate 2", IconOf(7, 49, Icon(0, 1, 0, 2))},
  };
  unsigned long total = 0;
  for (const auto& c : cases) {
    alloc_count::ResetAllocations();
    for (int i = 0; i < kDrawings; ++i) {
      hostsim::ClearEvents();
      hostsim::game::DrawItemIcon(c.icon, 100, 200);
      hostsim::game::DrawItemIconInBox(c.icon, 100, 200, 40, 24);
    }
    const unsigned long allocations = alloc_count::Allocations();
    total += allocations;
    std::printf("%-28s %lu allocations in %d drawings (%zu badges per pair)\n", c.name, allocations,
                2 * kDrawings, hostsim::CountOf(hostsim::Routine::kFillRectangle));
  }
  mod->Stop();
  mod.reset();
  std::printf("per-frame total: %lu allocations\n", total);
  return total == 0 ? 0 : 1;
}
