// A settings folder for one test.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "modtest/modtest.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace modtest {
namespace {

namespace fs = std::filesystem;

std::string FileNameFor(const std::string& dir, const std::string& mod_name) {
  // The mods format "%s\%s.cfg": a backslash on both targets.
  return dir + "\\" + mod_name + ".cfg";
}

}  // namespace

SettingsFolder::SettingsFolder() {
  static unsigned counter = 0;
  const fs::path base = fs::temp_directory_path();
  for (;;) {
    const fs::path candidate =
        base / ("modtest-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      // The folder sits alone in a parent of its own: the files Linux puts beside it, and
      // whatever a test writes next to it, go when the parent goes, and a listing of its
      // parent (vornik-check's near-miss search on Linux) does not walk the whole temporary
      // folder.
      parent_ = candidate.string();
      dir_ = (candidate / "settings").string();
      fs::create_directory(dir_, error);
      if (error) throw std::runtime_error("cannot create a settings folder: " + error.message());
      return;
    }
    if (error) throw std::runtime_error("cannot create a settings folder: " + error.message());
  }
}

SettingsFolder::~SettingsFolder() {
  std::error_code ignored;
  fs::remove_all(parent_, ignored);
}

std::string SettingsFolder::SettingsPath(const std::string& mod_name) const {
  return FileNameFor(dir_, mod_name);
}

void SettingsFolder::Write(const std::string& mod_name, const std::string& content) const {
  std::ofstream out(SettingsPath(mod_name), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + SettingsPath(mod_name));
}

void SettingsFolder::Remove(const std::string& mod_name) const {
  std::remove(SettingsPath(mod_name).c_str());
}

}  // namespace modtest
