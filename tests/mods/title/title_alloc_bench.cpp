// Benchmark: heap allocations that mod_title makes while nameplates are drawn and titles are
// asked for. The mod is loaded into the simulated host with its allocation routines redirected
// to counters. Prints the allocations per call; the nameplate path is meant to make none.
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "alloc_count.h"

namespace {

constexpr int kCalls = 2000;

// Kind 1 is what the mod treats as a player; the "not a player" case passes 2 to reach the path
// where the name colour is left alone.
void* PlayerNameplate(std::uint16_t title_item, std::int32_t kind = 1) {
  hostsim::CharacterSpec spec;
  spec.kind = kind;
  spec.title_item = title_item;
  return hostsim::NewNameplate(hostsim::NewCharacter(spec));
}

// Type 25 together with a non-zero title colour makes the mod answer title requests itself. The
// title is 20 characters long, so each such request also goes through the cut to 15.
void Item(std::uint32_t id, const char* name_colour) {
  hostsim::ItemSpec item;
  item.id = id;
  item.type = 25;
  item.name_colour = name_colour;
  item.title_colour = "FF00FF00";
  item.title = "A title of twenty ch";
  hostsim::NewItem(item);
}

}  // namespace

int main() {
  hostsim::LayOut();
  hostsim::Reset();
  std::vector<loader::ImportOverride> overrides = modtest::HostImportOverrides();
  for (const auto& extra : alloc_count::ImportOverrides()) overrides.push_back(extra);
  std::string error;
  std::unique_ptr<loader::Mod> mod =
      loader::Mod::Load(modtest::ModPath("title"), overrides, &error);
  if (!mod) {
    std::printf("cannot load mod_title: %s\n", error.c_str());
    return 2;
  }
  // Redirecting has to come before Start, or the allocations of hook installation would be missed
  // and the first printed line could not show that the counter works.
  if (alloc_count::RedirectLoadedMod(*mod) < 0) {
    std::printf("cannot redirect mod_title's allocation routines\n");
    return 2;
  }
  alloc_count::ResetAllocations();
  mod->Start("unused");
  std::printf("%-30s %lu allocations (the counter at work: hook installation)\n", "Start",
              alloc_count::Allocations());

  Item(10, "00FF00");
  Item(11, "0");
  // Item 12 is never created, so its nameplate takes the path of a failed lookup.
  const struct {
    const char* name;
    void* nameplate;
  } nameplates[] = {
      {"nameplate, title colour", PlayerNameplate(10)},
      {"nameplate, exactly \"0\"", PlayerNameplate(11)},
      {"nameplate, no title", PlayerNameplate(0)},
      {"nameplate, title not found", PlayerNameplate(12)},
      {"nameplate, not a player", PlayerNameplate(10, 2)},
  };
  unsigned long total = 0;
  for (const auto& c : nameplates) {
    alloc_count::ResetAllocations();
    for (int i = 0; i < kCalls; ++i) {
      // Emptying the event log on each pass keeps it from growing over 2000 drawings.
      hostsim::ClearEvents();
      hostsim::game::DrawNameplate(c.nameplate, 1.0f, 2.0f, 3.0f);
    }
    total += alloc_count::Allocations();
    std::printf("%-30s %lu allocations in %d drawings\n", c.name, alloc_count::Allocations(),
                kCalls);
  }
  std::printf("nameplate total: %lu allocations\n", total);

  // Id 10 is answered by the mod and id 0 is handed to the host. These counts are printed but stay
  // out of `total`, so they cannot fail the run.
  for (const std::uint32_t id : {10u, 0u}) {
    alloc_count::ResetAllocations();
    // Room for the 15 characters the mod copies at most, plus the terminator.
    char text[16];
    std::uint32_t colour = 0;
    for (int i = 0; i < kCalls; ++i) {
      hostsim::ClearEvents();
      hostsim::game::GetTitleText(id, text, &colour);
    }
    std::printf("%-30s %lu allocations in %d requests\n",
                id != 0 ? "title text, own" : "title text, host's", alloc_count::Allocations(),
                kCalls);
  }
  mod->Stop();
  mod.reset();
  // Exit code 1 means a nameplate drawing allocated; 2 is kept for a mod that could not be loaded
  // or redirected.
  return total == 0 ? 0 : 1;
}
