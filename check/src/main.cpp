// vornik-check: shows a player what the mods will read from their settings files. It only
// reads files: it opens no link and changes nothing.
#include <cstdio>
#include <string>
#include <vector>

#include <loader/loader.h>

#include "command_line.h"
#include "output.h"
#include "preview_command.h"
#include "report.h"

namespace {

// The settings folder next to the program.
std::string DefaultFolder() {
#ifdef _WIN32
  return loader::ExecutableDir() + "\\settings";
#else
  return loader::ExecutableDir() + "/settings";
#endif
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const check::Options options =
      check::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "vornik-check: %s\n%s", options.error.c_str(), check::kUsage);
    return 2;
  }
  if (options.help) {
    Print(check::kUsage);
    return 0;
  }
  const std::string folder = options.folder.empty() ? DefaultFolder() : options.folder;
  if (!options.preview_png.empty()) return check::RunPreview(options.preview_png, folder);

  const check::Report report = check::CheckFolder(folder);
  Print(options.json ? check::FormatJson(report) : check::FormatText(report));
  std::fflush(stdout);
  return check::ExitStatus(report);
}
