// Finding and loading the built mods.
#include <hostsim/host.h>
#include <hostsim/winapi_sim.h>

#include "modtest/modtest.h"

namespace modtest {

std::string ModPath(const std::string& short_name) {
#ifdef _WIN32
  return ExecutableDir() + "\\mod_" + short_name + ".dll";
#else
  return ExecutableDir() + "/mod_" + short_name + ".so";
#endif
}

std::vector<loader::ImportOverride> HostImportOverrides() {
  return {
      {"KERNEL32.dll", "GetTickCount64",
       reinterpret_cast<const void*>(&hostsim::SimGetTickCount64)},
      {"SHELL32.dll", "ShellExecuteA", reinterpret_cast<const void*>(&hostsim::SimShellExecuteA)},
  };
}

std::unique_ptr<loader::Mod> LoadModFile(const std::string& path) {
  // Two mods copy host cells while they load: the host must be laid out first.
  hostsim::LayOut();
  std::string error;
  std::unique_ptr<loader::Mod> mod = loader::Mod::Load(path, HostImportOverrides(), &error);
  if (!mod) ADD_FAILURE() << "cannot load " << path << ": " << error;
  return mod;
}

std::unique_ptr<loader::Mod> LoadMod(const std::string& short_name) {
  return LoadModFile(ModPath(short_name));
}

}  // namespace modtest
