// Instruction counts of every per-frame path through the real path: the built mods loaded
// into the simulated host, their hooks patched at the fixed addresses, the host's routines
// called at those addresses. Run under callgrind by scripts/bench:
//   valgrind --tool=callgrind --smc-check=all --dump-instr=yes --dump-line=no mods_bench out
//
// Each path runs twice, without any mod ("bare": the host routine alone) and with its mods
// ("mod"); each run is one callgrind dump named "bare:<path>" / "mod:<path>". Before the mod
// run is measured, the same calls run once with the allocation counter armed. Start plus Stop
// of each mod, and of all mods, are dumps "life:<mod>". The manifest written to `out` tells
// bench/report.py what each dump is and what its budgets are.
#include <valgrind/callgrind.h>

#include <hostsim/hostsim.h>
#include <modtest/alloc_counter.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "decoder.h"
#include "mod_list.h"

namespace {

namespace addr = hostsim::addr;
namespace game = hostsim::game;

constexpr int kCalls = 2000;        // calls per measured run
constexpr int kCountedCalls = 200;  // calls with the allocation counter armed
constexpr int kEventsKept = 64;     // the simulator's log is cleared this often

// Instructions hookkit may add per hook layer besides the relocated ones: the jump written
// at the routine, the entry thunk's jump to the detour, the trampoline's jump back.
constexpr int kLayerJumps = 3;

struct Hooked {
  std::uintptr_t address;
  int layers;  // mods hooking this routine on the path
};

struct OwnBudget {
  const char* mod;
  const char* routine;
  int instructions;
};

struct Path {
  std::string name;
  std::string title;              // the row in the report
  std::vector<std::string> mods;  // started in this order
  std::vector<Hooked> hooked;     // hooked routines each call goes through
  std::function<void()> prepare;  // builds the records (after the mods started)
  std::function<void()> call;     // one call of the path
  std::string subtract;           // a path whose call is a prefix of this one's
  std::vector<OwnBudget> budgets;
  std::string power_settings = {};  // mod_power's settings file, where not the usual one
};

constexpr char kPowerSettings[] = "Power: {:power:}\n";

const modtest::SettingsFolder* g_settings = nullptr;
std::string g_settingsDir;
std::ofstream g_manifest;

// Instructions the first layer on `address` relocates into its trampoline: whole
// instructions of the laid-out stub covering at least the 5 bytes of a jump.
int RelocatedInstructions(std::uintptr_t address) {
  const std::vector<std::uint8_t> stub = hostsim::StubBytes(address);
  std::size_t covered = 0;
  int count = 0;
  while (covered < 5 && covered < stub.size()) {
    const hookkit::Instruction instruction = hookkit::decode(stub.data() + covered);
    if (!instruction.known()) return -1;
    covered += instruction.length;
    ++count;
  }
  return count;
}

// Every layer above the first relocates the one jump the layer below wrote.
int HookkitBudget(const std::vector<Hooked>& hooked) {
  int budget = 0;
  for (const Hooked& routine : hooked) {
    budget += kLayerJumps + RelocatedInstructions(routine.address);
    budget += (routine.layers - 1) * (kLayerJumps + 1);
  }
  return budget;
}

std::vector<std::unique_ptr<loader::Mod>> StartMods(const std::vector<std::string>& mods) {
  std::vector<std::unique_ptr<loader::Mod>> loaded;
  for (const std::string& name : mods) {
    loaded.push_back(modtest::LoadCountedMod(name));
    if (!loaded.back()) std::exit(2);
    loaded.back()->Start(g_settingsDir);
  }
  return loaded;
}

void StopMods(std::vector<std::unique_ptr<loader::Mod>>& loaded) {
  while (!loaded.empty()) loaded.pop_back();  // stops, then unloads, the last started first
  modtest::ForgetCountedMods();
}

void Repeat(int calls, const std::function<void()>& call) {
  for (int i = 0; i < calls; ++i) {
    call();
    if (i % kEventsKept == kEventsKept - 1) hostsim::ClearEvents();
  }
}

// One run of the path; returns the mods' heap requests in kCountedCalls calls (with mods).
unsigned long Run(const Path& path, bool with_mods) {
  hostsim::Reset();
  std::vector<std::unique_ptr<loader::Mod>> loaded;
  if (!path.power_settings.empty()) g_settings->Write("vornik.mod.power", path.power_settings);
  if (with_mods) loaded = StartMods(path.mods);
  if (!path.power_settings.empty()) g_settings->Write("vornik.mod.power", kPowerSettings);
  path.prepare();
  Repeat(8, path.call);  // first calls settle what happens once
  unsigned long allocations = 0;
  if (with_mods) {
    allocations = modtest::AllocationsDuring([&] { Repeat(kCountedCalls, path.call); });
  }
  hostsim::ClearEvents();
  const std::string dump = (with_mods ? "mod:" : "bare:") + path.name;
  CALLGRIND_ZERO_STATS;
  Repeat(kCalls, path.call);
  CALLGRIND_DUMP_STATS_AT(dump.c_str());
  StopMods(loaded);
  return allocations;
}

void Measure(const Path& path) {
  Run(path, false);
  const unsigned long allocations = Run(path, true);
  g_manifest << "path\t" << path.name << "\t" << path.title << "\t" << kCalls << "\t"
             << (path.subtract.empty() ? "-" : path.subtract) << "\t" << HookkitBudget(path.hooked)
             << "\t" << allocations << "\t" << kCountedCalls << "\t";
  for (std::size_t i = 0; i < path.mods.size(); ++i) g_manifest << (i ? "," : "") << path.mods[i];
  g_manifest << "\t";
  for (std::size_t i = 0; i < path.hooked.size(); ++i) {
    g_manifest << (i ? "," : "") << path.hooked[i].address;
  }
  g_manifest << "\t";
  for (std::size_t i = 0; i < path.budgets.size(); ++i) {
    const OwnBudget& budget = path.budgets[i];
    g_manifest << (i ? "," : "") << budget.mod << ":" << budget.routine << ":"
               << budget.instructions;
  }
  g_manifest << "\n";
}

void MeasureLifecycle(const std::vector<std::string>& mods, const std::string& name) {
  hostsim::Reset();
  std::vector<std::unique_ptr<loader::Mod>> loaded;
  for (const std::string& mod : mods) loaded.push_back(modtest::LoadCountedMod(mod));
  CALLGRIND_ZERO_STATS;
  for (auto& mod : loaded) mod->Start(g_settingsDir);
  for (auto& mod : loaded) mod->Stop();
  CALLGRIND_DUMP_STATS_AT(("life:" + name).c_str());
  loaded.clear();
  modtest::ForgetCountedMods();
  g_manifest << "life\t" << name << "\n";
}

// Records built after each run's Reset.
void* g_nameplate = nullptr;
void* g_frameObject = nullptr;
void* g_player = nullptr;
void* g_enemy = nullptr;
void* g_cell = nullptr;
void* g_cooldown = nullptr;
void* g_icon = nullptr;
std::uint32_t g_clockTime = 0;

void* Character(std::int32_t id, std::uint16_t title_item = 0) {
  hostsim::CharacterSpec wanted;
  wanted.id = id;
  wanted.title_item = title_item;
  return hostsim::NewCharacter(wanted);
}

// A player, an enemy player with a power entry and a title item, on the active map "Arena".
void PrepareNameplate() {
  hostsim::ItemSpec item;
  item.id = 10;
  item.type = 25;
  item.name_colour = "FF00FF00";
  item.title_colour = "FFFFCC00";
  item.title = "Champion";
  hostsim::NewItem(item);
  g_player = Character(1);
  hostsim::SetPlayerCharacter(g_player);
  g_enemy = Character(2, 10);
  g_nameplate = hostsim::NewNameplate(g_enemy);
  g_frameObject = hostsim::NewBlock(16);
  game::EnterMap(hostsim::NewMapInfo("Arena"));
  game::ServerMessageHandler(hostsim::NewServerMessage({1, 2}, {2, 123456, 0xFFFFCC00}));
}

void DrawTheNameplate() {
  game::DrawNameplate(g_nameplate, 100.0f, 200.0f, 3.0f);
}

void PrepareCooldown() {
  g_cell = hostsim::NewUiCell(hostsim::NewForm("frmSkill", false));
  g_cooldown = hostsim::NewSkillCooldown(754.5f, 0.0f);  // "12:34"
}

void PrepareIcon(std::uint16_t type, std::uint16_t marker, std::uint32_t param) {
  hostsim::ItemSpec item;
  item.id = 7;
  item.type = type;
  hostsim::NewItem(item);
  hostsim::NewItemParam(0x51, 12);
  hostsim::ItemIconSpec icon;
  icon.item_id = 7;
  icon.level = marker == 0 ? 77 : 0;
  icon.marker = marker;
  icon.param = param;
  for (std::uint16_t& part : icon.parts) part = 13;
  g_icon = hostsim::NewItemIcon(icon);
}

void PrepareClock() {
  hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
  hostsim::SetPendingServerTimeText("[07-14 10:20:30:00]");
  game::ServerTimeUpdate(7);
  game::LabelLookup();
  g_clockTime = 100000;
  game::ClockUpdate(g_clockTime);  // the last refresh: the next ones within 1 s are throttled
}

std::vector<Path> Paths() {
  const std::vector<Hooked> nameplate1 = {{addr::kDrawNameplate, 1}};
  std::vector<Path> paths = {
      {"nameplate-enemy",
       "DrawNameplate, mod_enemy (map active, enemy)",
       {"enemy"},
       nameplate1,
       PrepareNameplate,
       DrawTheNameplate,
       "",
       {{"enemy", "EnemyNameplateHook", 150}}},
      {"nameplate-power",
       "DrawNameplate, mod_power (power entry present)",
       {"power"},
       nameplate1,
       PrepareNameplate,
       DrawTheNameplate,
       "",
       {{"power", "PowerNameplateHook", 1500}}},
      {"nameplate-power-long",
       "DrawNameplate, mod_power, a first line of 4 MiB of \"%\"",
       {"power"},
       nameplate1,
       PrepareNameplate,
       DrawTheNameplate,
       "",
       {{"power", "PowerNameplateHook", 1500}},
       std::string(4 << 20, '%') + "{:power:}\n"},
      {"nameplate-title",
       "DrawNameplate, mod_title (title item present)",
       {"title"},
       nameplate1,
       PrepareNameplate,
       DrawTheNameplate,
       "",
       {{"title", "TitleNameplateHook", 300}}},
      {"nameplate-chain",
       "DrawNameplate, enemy + power + title chained",
       {"enemy", "power", "title"},
       {{addr::kDrawNameplate, 3}},
       PrepareNameplate,
       DrawTheNameplate,
       "",
       {{"enemy", "EnemyNameplateHook", 150},
        {"power", "PowerNameplateHook", 1500},
        {"title", "TitleNameplateHook", 300}}},
      {"cell",
       "DrawUiCell, skill window cell",
       {"cooldown"},
       {{addr::kDrawUiCell, 1}},
       PrepareCooldown,
       [] { game::DrawUiCell(g_cell, 10, 20); },
       "",
       {}},
      {"cooldown",
       "DrawSkillCooldown after a skill cell (text \"12:34\")",
       {"cooldown"},
       {{addr::kDrawSkillCooldown, 1}},
       PrepareCooldown,
       [] {
         game::DrawUiCell(g_cell, 10, 20);
         game::DrawSkillCooldown(g_cooldown, 10, 20);
       },
       "cell",
       {{"cooldown", "DrawSkillCooldownHook", 2000}}},
      {"frame-warning",
       "RenderFrame, warning due",
       {"enemy"},
       {{addr::kRenderFrame, 1}},
       PrepareNameplate,
       [] {
         DrawTheNameplate();
         game::RenderFrame(g_frameObject);
       },
       "nameplate-enemy",
       {}},
      {"hostile",
       "IsHostile, answered by the rule",
       {"enemy"},
       {{addr::kIsHostile, 1}},
       PrepareNameplate,
       [] { game::IsHostile(0, g_player, g_enemy, g_frameObject); },
       "",
       {}},
      {"title-text",
       "GetTitleText, the mod's own title",
       {"title"},
       {{addr::kGetTitleText, 1}},
       PrepareNameplate,
       [] {
         char text[16];
         std::uint32_t colour = 0;
         game::GetTitleText(10, text, &colour);
       },
       "",
       {}},
      {"clock-throttled",
       "ClockUpdate, throttled",
       {"clock"},
       {{addr::kClockUpdate, 1}},
       PrepareClock,
       [] { game::ClockUpdate(g_clockTime + 500); },
       "",
       {{"clock", "ClockUpdateHook", 30}}},
      {"clock-refresh",
       "ClockUpdate, refreshing the label",
       {"clock"},
       {{addr::kClockUpdate, 1}},
       PrepareClock,
       [] {
         hostsim::AdvanceTicks(1000);
         game::ClockUpdate(g_clockTime += 1000);
       },
       "",
       {}},
  };
  const struct {
    const char* name;
    const char* title;
    std::uint16_t type;
    std::uint16_t marker;
    std::uint32_t param;
  } badges[] = {
      {"level", "level \"Lv77\"", 49, 0, 0},
      {"level-sum", "level sum \"Lv65\"", 59, 0, 0},
      {"plus", "plus \"+12\"", 11, 0, 0x51},
      {"app", "\"App\"", 12, 20000, 0},
  };
  for (const auto& badge : badges) {
    const auto prepare = [badge] { PrepareIcon(badge.type, badge.marker, badge.param); };
    paths.push_back({std::string("icon-") + badge.name,
                     std::string("DrawItemIcon, badge ") + badge.title,
                     {"itemlv"},
                     {{addr::kDrawItemIcon, 1}},
                     prepare,
                     [] { game::DrawItemIcon(g_icon, 100, 200); },
                     "",
                     {{"itemlv", "DrawItemBadge", 1000}}});
    paths.push_back({std::string("box-") + badge.name,
                     std::string("DrawItemIconInBox, badge ") + badge.title,
                     {"itemlv"},
                     {{addr::kDrawItemIconInBox, 1}},
                     prepare,
                     [] { game::DrawItemIconInBox(g_icon, 100, 200, 40, 24); },
                     "",
                     {{"itemlv", "DrawItemBadge", 1000}}});
  }
  // Each routine laid out for a mod made with scripts/new-mod, called as the game does.
  for (const hostsim::RoutineRow& routine : hostsim::KitRoutines()) {
    paths.push_back({std::string("kit-") + routine.mod,
                     std::string(hostsim::RoutineName(routine.routine)) + ", mod_" + routine.mod,
                     {routine.mod},
                     {{routine.address, 1}},
                     [] {},
                     [&routine] {
                       hostsim::CallKitRoutine(routine, 0, {1, 2, 3, 4, 5, 6, 7, 8});
                     },
                     "",
                     {}});
  }
  return paths;
}

// The package's example settings, so each mod reads a file on Start.
void WriteSettings(const modtest::SettingsFolder& folder) {
  for (const char* mod : {"clock", "enemy", "power", "social"}) {
    const std::string name = std::string("vornik.mod.") + mod;
    std::ifstream in(std::string(MODS_PACKAGE_SETTINGS) + "/" + name + ".cfg", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // mod_enemy is active on the bench's map; mod_power labels as its example does.
    if (std::string(mod) == "enemy") content += "maps=Arena\n";
    if (std::string(mod) == "power") content = kPowerSettings;
    folder.Write(name, content);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mods_bench <manifest file>\n");
    return 2;
  }
  g_manifest.open(argv[1]);
  hostsim::LayOut();
  modtest::SettingsFolder folder;
  WriteSettings(folder);
  g_settings = &folder;
  g_settingsDir = folder.dir();

  for (const Path& path : Paths()) Measure(path);
  const std::vector<std::string> all = MODS_ALL_NAMES;  // cmake/ModList.cmake
  for (const std::string& mod : all) MeasureLifecycle({mod}, mod);
  MeasureLifecycle(all, "all mods");
  return g_manifest ? 0 : 1;
}
