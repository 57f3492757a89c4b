// Finding and loading the built mods.
#include <hostsim/host.h>
#include <hostsim/winapi_sim.h>

#include "modtest/modtest.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace modtest {

std::string ExecutableDir() {
  char path[4096] = {};
#ifdef _WIN32
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path - 1);
  std::string text(path, length);
  const std::size_t slash = text.find_last_of("\\/");
#else
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string text(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::size_t slash = text.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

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
