/*
 * Keeps each input in a file named by process id, so parallel processes do not collide, and ends a
 * failed check in an abort.
 */
#include "fuzz_file.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

std::string& SettingsPath() {
  static std::string path;
  return path;
}

void RemoveSettingsFile() {
  std::remove(SettingsPath().c_str());
}

}  // namespace

const char* WriteSettingsFile(const std::uint8_t* data, std::size_t size) {
  std::string& path = SettingsPath();
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/vornik-fuzz-" +
           std::to_string(getpid()) + ".cfg";
    // The path string is constructed before this registration, so at exit the handler runs before
    // its destructor.
    std::atexit(&RemoveSettingsFile);
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("settings file cannot be written", path);
  // "wb" has already truncated the file, so an empty input leaves it empty.
  if (size != 0 && std::fwrite(data, 1, size, file) != size) Fail("short write", path);
  std::fclose(file);
  return path.c_str();
}

void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz property failed: %s %s\n", what, detail.c_str());
  // abort skips the atexit handler, so the settings file stays on disk.
  std::abort();
}

}  // namespace fuzz
