// Benchmark of mod_power's costs, on the built mod in the simulated host:
//  - allocations made by the mod on its per-message and per-frame paths (goal: none, except
//    when the PowerTable grows past the room for 64 entries that Start reserves);
//  - the time the label template takes for first lines of megabytes of "%" (goal: linear);
//  - the time of one labelled nameplate draw, with the default line and with such a line.
// Run: build/linux32/bin/power_bench, or scripts/wine-run build/win32/bin/power_bench.exe.
// Exits with 1 when an allocation goal is missed. Times are printed, never judged.
//
// Counting: on Windows the mod DLL carries its own C++ runtime, and every allocation it makes
// goes through its msvcrt imports of malloc, calloc and realloc, which the loader points at
// counters here. On Linux this executable defines malloc, calloc and realloc for the whole
// process and counts a call when the innermost caller outside the C and C++ runtimes is
// mod_power itself (not the simulator, which records every host call it gets).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <loader/loader.h>
#include <modtest/modtest.h>

#include "label_template.h"

#ifndef _WIN32
#include <execinfo.h>
#include <link.h>
#endif

namespace {

bool g_counting = false;
unsigned g_modAllocations = 0;

#ifdef _WIN32

void* __cdecl CountingMalloc(std::size_t size) {
  if (g_counting) ++g_modAllocations;
  return std::malloc(size);
}
void* __cdecl CountingCalloc(std::size_t count, std::size_t size) {
  if (g_counting) ++g_modAllocations;
  return std::calloc(count, size);
}
void* __cdecl CountingRealloc(void* block, std::size_t size) {
  if (g_counting) ++g_modAllocations;
  return std::realloc(block, size);
}

std::vector<loader::ImportOverride> CountingOverrides() {
  std::vector<loader::ImportOverride> overrides = modtest::HostImportOverrides();
  overrides.push_back({"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountingMalloc)});
  overrides.push_back({"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountingCalloc)});
  overrides.push_back({"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountingRealloc)});
  return overrides;
}

void FindCodeRanges() {}
void PrimeCounting() {}

#else

struct Range {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  bool Holds(std::uintptr_t address) const { return address >= begin && address < end; }
};
Range g_modCode;
Range g_ownCode;
bool g_inCounter = false;

int NoteRanges(dl_phdr_info* info, std::size_t, void*) {
  const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
  Range* range = nullptr;
  if (name.empty()) range = &g_ownCode;  // the executable comes first, without a name
  if (name.size() >= 12 && name.compare(name.size() - 12, 12, "mod_power.so") == 0) {
    range = &g_modCode;
  }
  if (range == nullptr || range->end != 0) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    range->begin = info->dlpi_addr + segment.p_vaddr;
    range->end = range->begin + segment.p_memsz;
  }
  return 0;
}

void FindCodeRanges() {
  g_modCode = Range{};
  g_ownCode = Range{};
  dl_iterate_phdr(&NoteRanges, nullptr);
}

// Frames 0 and 1 are this routine and the allocation routine that called it.
__attribute__((noinline)) void NoteAllocation() {
  if (!g_counting || g_inCounter) return;
  g_inCounter = true;
  void* frames[48];
  const int depth = backtrace(frames, 48);
  for (int i = 2; i < depth; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (g_modCode.Holds(address)) {
      ++g_modAllocations;
      break;
    }
    if (g_ownCode.Holds(address)) break;
  }
  g_inCounter = false;
}

// backtrace loads the unwinder on its first call, which allocates: do that before counting.
void PrimeCounting() {
  void* frames[4];
  backtrace(frames, 4);
}

std::vector<loader::ImportOverride> CountingOverrides() {
  return modtest::HostImportOverrides();
}

#endif

template <typename Work>
unsigned AllocationsOf(Work work) {
  g_modAllocations = 0;
  g_counting = true;
  work();
  g_counting = false;
  return g_modAllocations;
}

template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SendPower(std::int32_t id, std::int32_t power) {
  void* message = hostsim::NewServerMessage(
      {1, 2}, {static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(power), 0xFFFFFFFF});
  hostsim::game::ServerMessageHandler(message, 0, 0);
}

void* NewCharacter(std::int32_t id, std::int32_t kind) {
  hostsim::CharacterSpec spec;
  spec.id = id;
  spec.kind = kind;
  return hostsim::NewCharacter(spec);
}

std::unique_ptr<loader::Mod> StartPower(const modtest::SettingsFolder& settings,
                                        const std::string& first_line) {
  settings.Write("vornik.mod.power", first_line + "\n");
  std::string error;
  std::unique_ptr<loader::Mod> mod =
      loader::Mod::Load(modtest::ModPath("power"), CountingOverrides(), &error);
  if (!mod) {
    std::fprintf(stderr, "cannot load mod_power: %s\n", error.c_str());
    std::exit(2);
  }
  mod->Start(settings.dir());
  FindCodeRanges();
  return mod;
}

bool g_goalMissed = false;

void Report(const char* what, unsigned allocations, bool expect_none) {
  const bool met = expect_none ? allocations == 0 : allocations > 0;
  if (!met) g_goalMissed = true;
  std::printf("  %-58s %6u  %s\n", what, allocations, met ? "ok" : "GOAL MISSED");
  std::fflush(stdout);
}

void MeasureAllocations() {
  std::printf("allocations made by mod_power\n");
  hostsim::Reset();
  modtest::SettingsFolder settings;
  std::unique_ptr<loader::Mod> mod = StartPower(settings, "Power: {:power:}");
  PrimeCounting();

  Report("PowerMessageHook, 64 new ids (the room Start reserves)", AllocationsOf([] {
           for (std::int32_t id = 1; id <= 64; ++id) SendPower(id, id);
         }),
         true);
  Report("PowerMessageHook, the 65th id (the table grows)",
         AllocationsOf([] { SendPower(65, 65); }), false);
  Report("PowerMessageHook, 10000 updates of known ids", AllocationsOf([] {
           for (int i = 0; i < 10000; ++i) SendPower(1 + i % 65, i);
         }),
         true);

  void* labelled = hostsim::NewNameplate(NewCharacter(40, 1));
  void* last = hostsim::NewNameplate(NewCharacter(65, 1));
  void* without_entry = hostsim::NewNameplate(NewCharacter(500, 1));
  void* not_player = hostsim::NewNameplate(NewCharacter(41, 2));
  Report("PowerNameplateHook, 10000 labelled draws", AllocationsOf([&] {
           for (int i = 0; i < 10000; ++i) {
             hostsim::game::DrawNameplate(i % 2 ? labelled : last, 1.0f, 2.0f, 3.0f);
             if (i % 100 == 0) hostsim::ClearEvents();
           }
         }),
         true);
  Report("PowerNameplateHook, 10000 draws without a label", AllocationsOf([&] {
           for (int i = 0; i < 10000; ++i) {
             hostsim::game::DrawNameplate(i % 2 ? without_entry : not_player, 1.0f, 2.0f, 3.0f);
             if (i % 100 == 0) hostsim::ClearEvents();
           }
         }),
         true);
  hostsim::SetNameplateShown(0);
  Report("PowerNameplateHook, 10000 hidden nameplates", AllocationsOf([&] {
           for (int i = 0; i < 10000; ++i) {
             hostsim::game::DrawNameplate(labelled, 1.0f, 2.0f, 3.0f);
             if (i % 100 == 0) hostsim::ClearEvents();
           }
         }),
         true);
  hostsim::SetNameplateShown(1);
  Report("RemoveCharacterHook, 20 players", AllocationsOf([] {
           for (std::int32_t id = 1; id <= 20; ++id) hostsim::game::RemoveCharacter(id);
         }),
         true);
}

void MeasureTemplateTime() {
  std::printf("ReadLabelTemplate on a first line of n times \"%%\" (linear: constant ns/byte)\n");
  modtest::SettingsFolder settings;
  for (std::size_t megabytes : {1, 2, 4, 8, 16}) {
    const std::size_t length = megabytes << 20;
    settings.Write("vornik.mod.power", std::string(length, '%') + "{:power:}\n");
    const std::string path = settings.SettingsPath("vornik.mod.power");
    std::size_t result = 0;
    const double seconds =
        SecondsOf([&] { result = power_mod::ReadLabelTemplate(path.c_str()).size(); });
    std::printf("  %3zu MiB  %8.1f ms  %6.2f ns/byte  (template %zu bytes)\n", megabytes,
                seconds * 1e3, seconds * 1e9 / static_cast<double>(length), result);
  }
}

void MeasureDrawTime(const char* what, const std::string& first_line) {
  hostsim::Reset();
  modtest::SettingsFolder settings;
  std::unique_ptr<loader::Mod> mod = StartPower(settings, first_line);
  void* nameplate = hostsim::NewNameplate(NewCharacter(7, 1));
  SendPower(7, 1500);
  constexpr int kDraws = 20000;
  const double seconds = SecondsOf([&] {
    for (int i = 0; i < kDraws; ++i) {
      hostsim::game::DrawNameplate(nameplate, 1.0f, 2.0f, 3.0f);
      if (i % 100 == 0) hostsim::ClearEvents();
    }
  });
  std::printf("  %-40s %8.2f us per draw (simulator included)\n", what, seconds * 1e6 / kDraws);
}

}  // namespace

#ifndef _WIN32
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
  NoteAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  NoteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  NoteAllocation();
  return __libc_realloc(block, size);
}
}
#endif

int main() {
  hostsim::LayOut();
  MeasureAllocations();
  MeasureTemplateTime();
  std::printf("one labelled nameplate draw\n");
  MeasureDrawTime("default label", "{:power:}");
  MeasureDrawTime("first line of 4 MiB of \"%\"", std::string(4 << 20, '%') + "{:power:}");
  hostsim::Reset();
  return g_goalMissed ? 1 : 0;
}
