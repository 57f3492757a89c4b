// modsim: runs built mods in the simulated host client from a scenario file, prints the host's
// event log and renders frames to PNG.
//
//   modsim SCENARIO [--log FILE] [--out DIR] [--game DIR] [--mods DIR] [--font FILE]
//                   [--settings DIR] [--map NAME]
//
// Exit status: 0 when the whole scenario ran, 1 when a line is bad or failed (the message names
// the file and the line), 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "runner.h"
#include "scenario.h"

namespace {

constexpr const char* kUsage =
    "usage: modsim SCENARIO [--log FILE] [--out DIR] [--game DIR] [--mods DIR] [--font FILE]\n"
    "                       [--settings DIR] [--map NAME]\n"
    "  --log FILE  write the event log to FILE instead of standard output\n"
    "  --out DIR   folder the scenario's png lines write to (default: current folder)\n"
    "  --game DIR  game folder the host loads pictures from (texture\\...)\n"
    "              (default: the build's package folder, ../package from modsim)\n"
    "  --mods DIR  folder of the built mods (default: next to modsim)\n"
    "  --font FILE TrueType font (default: modsim-font.ttf next to modsim)\n"
    "  --settings DIR  start the mods on this settings folder as it is (only read; the\n"
    "              scenario may then have no settings lines)\n"
    "  --map NAME  the map enter-given-map enters (default: the name on that line)\n";

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenario_file;
  std::string log_file;
  modsim::RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* target = nullptr;
    if (arg == "--log") target = &log_file;
    if (arg == "--out") target = &options.out_dir;
    if (arg == "--game") target = &options.game_folder;
    if (arg == "--mods") target = &options.mods_dir;
    if (arg == "--font") target = &options.font_file;
    if (arg == "--settings") target = &options.settings_dir;
    if (arg == "--map") target = &options.map_name;
    if (target) {
      if (++i >= argc) {
        std::fprintf(stderr, "modsim: %s needs a value\n%s", arg.c_str(), kUsage);
        return 2;
      }
      *target = argv[i];
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (scenario_file.empty() && arg.rfind("--", 0) != 0) {
      scenario_file = arg;
    } else {
      std::fprintf(stderr, "modsim: unexpected argument '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (scenario_file.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.font_file.empty()) options.font_file = modsim::ExecutableDir() + "/modsim-font.ttf";
  // The build puts the pictures the mods load in <build>/package, next to <build>/bin.
  if (options.game_folder.empty()) options.game_folder = modsim::ExecutableDir() + "/../package";

  std::string text;
  if (!ReadFile(scenario_file, &text)) {
    std::fprintf(stderr, "%s: cannot read the scenario file\n", scenario_file.c_str());
    return 1;
  }
  modsim::Scenario scenario;
  modsim::ParseError error;
  if (!modsim::ParseScenario(scenario_file, text, &scenario, &error)) {
    std::fprintf(stderr, "%s\n", error.Describe().c_str());
    return 1;
  }
  std::ofstream log_out;
  if (!log_file.empty()) {
    log_out.open(log_file, std::ios::binary | std::ios::trunc);
    if (!log_out) {
      std::fprintf(stderr, "modsim: cannot write the log '%s'\n", log_file.c_str());
      return 1;
    }
  }
  std::ostream& log = log_file.empty() ? std::cout : log_out;
  const modsim::RunResult result = modsim::RunScenario(scenario, options, log);
  log.flush();
  if (!result.ok) {
    std::fprintf(stderr, "%s\n", result.error.Describe().c_str());
    return 1;
  }
  return 0;
}
