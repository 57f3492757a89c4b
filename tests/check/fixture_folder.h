// A settings folder written from a fixture.
#pragma once

#include <modtest/modtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "mod_list.h"

namespace check_test {

// The mods with a settings file that kCleanFiles does not name (made with scripts/new-mod),
// by settings name ("vornik.mod.lantern").
inline std::vector<std::string> OtherModsWithSettings() {
  std::vector<std::string> others;
  for (const std::string& name : std::vector<std::string>(MODS_WITH_SETTINGS_NAMES)) {
    const std::string mod = "vornik.mod." + name;
    bool known = false;
    for (const auto& [clean_mod, bytes] : kCleanFiles) known = known || mod == clean_mod;
    if (!known) others.push_back(mod);
  }
  return others;
}

// Writes the package's example file of each of those mods: clean, so that the folders here
// show only what they are written to show.
inline void WriteOtherModsPackageFiles(const modtest::SettingsFolder& folder) {
  for (const std::string& mod : OtherModsWithSettings()) {
    std::ifstream in(std::string(PACKAGE_SETTINGS_DIR) + "/" + mod + ".cfg", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    folder.Write(mod, bytes.str());
  }
}

// Writes the fixture's files, and the clean file for every mod it does not name.
inline void WriteFixture(const Fixture& fixture, const modtest::SettingsFolder& folder) {
  for (const auto& [mod, bytes] : kCleanFiles) {
    std::string content = bytes;
    for (const auto& [own_mod, own_bytes] : fixture.files) {
      if (std::string(own_mod) == mod) content = own_bytes;
    }
    if (content != kNoFile) folder.Write(mod, content);
  }
  WriteOtherModsPackageFiles(folder);
}

}  // namespace check_test
