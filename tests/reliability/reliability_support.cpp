#include "reliability_support.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace reliability {

namespace fs = std::filesystem;

void WriteFileAt(const std::string& path, const std::string& content) {
  const fs::path file(path);
  std::error_code ignored;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void RemoveFileAt(const std::string& path) {
  std::error_code ignored;
  fs::remove(fs::path(path), ignored);
}

std::string TemporaryFolder() {
  std::string folder = fs::temp_directory_path().string();
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

char Separator() {
  return static_cast<char>(fs::path::preferred_separator);
}

}  // namespace reliability
