// vornik-check: shows a player what the mods will read from their settings files. It only
// reads files: it opens no link and changes nothing.
#include <string>
#include <vector>

#include <loader/loader.h>

#include "console.h"
#include "program.h"

#ifdef _WIN32
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

namespace {

// The arguments as the player wrote them: the wide command line, in UTF-8, so that a folder
// name outside the ANSI code page arrives whole instead of with "?" in it.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &argument[0], size, nullptr, nullptr);
    argument.resize(argument.size() - 1);  // the NUL
    arguments.push_back(argument);
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace

int main() {
  return check::RunProgram(Arguments(), loader::ExecutableDir(), check::SystemConsole());
}

#else

int main(int argc, char** argv) {
  return check::RunProgram(std::vector<std::string>(argv + 1, argv + argc), loader::ExecutableDir(),
                           check::SystemConsole());
}

#endif
