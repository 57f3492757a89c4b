// A settings folder written from a fixture.
#pragma once

#include <modtest/modtest.h>

#include <string>

#include "fixtures.h"

namespace check_test {

// Writes the fixture's files, and the clean file for every mod it does not name.
inline void WriteFixture(const Fixture& fixture, const modtest::SettingsFolder& folder) {
  for (const auto& [mod, bytes] : kCleanFiles) {
    std::string content = bytes;
    for (const auto& [own_mod, own_bytes] : fixture.files) {
      if (std::string(own_mod) == mod) content = own_bytes;
    }
    if (content != kNoFile) folder.Write(mod, content);
  }
}

}  // namespace check_test
