// Wall time of the settings readers on large files, through the built mods: Start (which
// reads the file) plus Stop, on files of 1 MiB and 16 MiB in shapes that would expose a step
// slower than linear. scripts/bench checks that 16 times the bytes take about 16 times as
// long. Prints "reader<TAB><name><TAB><MiB><TAB><seconds>" lines, best of several runs.
#include <hostsim/hostsim.h>
#include <loader/loader.h>
#include <modtest/modtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mod_list.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Repeats `unit` after `head` up to `size` bytes, then appends `tail`.
std::string Filled(const std::string& head, const std::string& unit, std::size_t size,
                   const std::string& tail) {
  std::string text = head;
  text.reserve(size + tail.size());
  while (text.size() + unit.size() <= size) text += unit;
  return text + tail;
}

// Distinct names, so the link table holds one entry per line.
std::string ManyBindings(std::size_t size) {
  std::string text;
  text.reserve(size + 64);
  for (unsigned i = 0; text.size() < size; ++i) {
    text += "btn" + std::to_string(i) + "=https://example.com/" + std::to_string(i) + "\n";
  }
  return text;
}

struct Reader {
  std::string name;
  std::string mod;
  std::function<std::string(std::size_t size)> content;
  // Why the time ratio is shown but not held to the budget (null: it is).
  const char* unbudgeted = nullptr;
};

const std::vector<Reader> kHandWired = {
    {"enemy, short lines", "enemy",
     [](std::size_t n) { return Filled("", "warning_x=12 // x\n", n, ""); }},
    {"enemy, one line of blanks", "enemy",
     [](std::size_t n) { return Filled("warning_x", " \t", n, "=1\n"); }},
    {"enemy, a long maps list", "enemy",
     [](std::size_t n) { return Filled("maps=", "Map,", n, "\n"); }},
    {"enemy, a comment late in a line", "enemy",
     [](std::size_t n) { return Filled("maps=", "a/", n, "//b\n"); }},
    {"enemy, a line of carriage returns", "enemy",
     [](std::size_t n) { return Filled("warning_x=1", "\r", n, "\n"); }},
    {"enemy, slashes without a comment", "enemy",
     [](std::size_t n) { return Filled("warning_x=", "/ /=", n, "\n"); }},
    {"enemy, a maps list of empty names", "enemy",
     [](std::size_t n) { return Filled("maps=", ",", n, "\n"); },
     "memory-bound: every comma is a stored map name, 16 M names take about 445 MB; "
     "the reader's instructions grow 15.9 times"},
    {"enemy, one long map name", "enemy",
     [](std::size_t n) { return Filled("maps=", "m", n, "\n"); }},
    {"social, one binding per line", "social", &ManyBindings},
    {"social, one long line", "social",
     [](std::size_t n) { return Filled("btnHomePage=", " x", n, "\n"); }},
    {"power, first line of \"%\"", "power",
     [](std::size_t n) { return Filled("", "%", n, "{:power:}\n"); }},
};

// The seven's readers, then each mod made with scripts/new-mod that reads a file: key=value
// lines of a key it does not know (every line is split and looked up).
std::vector<Reader> Readers() {
  std::vector<Reader> readers = kHandWired;
  const std::vector<std::string> with_settings = MODS_WITH_SETTINGS_NAMES;
  for (const hostsim::RoutineRow& routine : hostsim::KitRoutines()) {
    if (std::find(with_settings.begin(), with_settings.end(), routine.mod) == with_settings.end()) {
      continue;
    }
    readers.push_back({std::string(routine.mod) + ", key=value lines", routine.mod,
                       [](std::size_t n) { return Filled("", "some_key = 12\n", n, ""); }});
  }
  return readers;
}

double SecondsOfStartAndStop(const Reader& reader, const modtest::SettingsFolder& folder) {
  hostsim::Reset();
  std::string error;
  std::unique_ptr<loader::Mod> mod =
      loader::Mod::Load(modtest::ModPath(reader.mod), modtest::HostImportOverrides(), &error);
  if (!mod) {
    std::fprintf(stderr, "cannot load mod_%s: %s\n", reader.mod.c_str(), error.c_str());
    std::exit(2);
  }
  const auto start = std::chrono::steady_clock::now();
  mod->Start(folder.dir());
  mod->Stop();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  // Blocks of many MiB come from fresh mappings by default, and the kernel's first touch of
  // each page then costs more than the reader's own work on it. With the heap keeping its
  // pages every run uses pages already mapped, and the times show the reader's own growth.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  hostsim::LayOut();
  modtest::SettingsFolder folder;
  for (const Reader& reader : Readers()) {
    for (const std::size_t mib : {1u, 16u}) {
      folder.Write(std::string("vornik.mod.") + reader.mod, reader.content(mib * kMiB));
      double best = 1e9;
      for (int run = 0; run < (mib == 1 ? 7 : 3); ++run) {
        best = std::min(best, SecondsOfStartAndStop(reader, folder));
      }
      std::printf("reader\t%s\t%zu\t%.6f\t%s\n", reader.name.c_str(), mib, best,
                  reader.unbudgeted != nullptr ? reader.unbudgeted : "");
      std::fflush(stdout);
    }
    folder.Remove(std::string("vornik.mod.") + reader.mod);
  }
  return 0;
}
