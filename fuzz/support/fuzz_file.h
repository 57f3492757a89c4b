// The settings readers take a path: each fuzz input is written to one file per process and
// read back through the reader's real file path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Writes the bytes to this process's settings file and returns its path.
const char* WriteSettingsFile(const std::uint8_t* data, std::size_t size);

// Stops the run with a message: a property of the reader does not hold.
[[noreturn]] void Fail(const char* what, const std::string& detail = std::string());

#define FUZZ_CHECK(condition, detail)                   \
  do {                                                  \
    if (!(condition)) ::fuzz::Fail(#condition, detail); \
  } while (0)

}  // namespace fuzz
