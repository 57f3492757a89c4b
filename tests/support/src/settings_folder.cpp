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
      dir_ = candidate.string();
      return;
    }
    if (error) throw std::runtime_error("cannot create a settings folder: " + error.message());
  }
}

SettingsFolder::~SettingsFolder() {
  std::error_code ignored;
#ifndef _WIN32
  // Files named "<leaf>\<mod>.cfg" sit next to the folder, in its parent.
  const fs::path folder(dir_);
  const std::string prefix = folder.filename().string() + "\\";
  for (const auto& entry : fs::directory_iterator(folder.parent_path(), ignored)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ignored);
  }
#endif
  fs::remove_all(dir_, ignored);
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
