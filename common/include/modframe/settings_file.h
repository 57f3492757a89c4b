// Reading a mod's plain-text settings file.
//
// The file is opened for reading without denying other programs reading or writing it, and
// read as text: a carriage return directly before a line feed is dropped, so a CRLF pair ends
// a line exactly as an LF does. The same rule holds on every target, so a file reads the same
// under Windows' and Linux' C runtimes. Only a regular file opens: a folder (or a FIFO) in
// its place is no settings file, on every target.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace modframe {

class SettingsFile {
 public:
  explicit SettingsFile(const char* path);
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

  // Reads the next line without its line end into `line`. Returns false, with `line` empty,
  // once nothing is left or a read fails; a last line without a line feed is still returned.
  bool ReadLine(std::string& line);

 private:
  bool Refill();

  std::FILE* file_ = nullptr;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
};

// Reads the first line of the file into `line`, replacing what it held. Returns false, leaving
// `line` alone, when the file cannot be opened. An empty file gives an empty line.
bool ReadFirstLine(const char* path, std::string& line);

}  // namespace modframe
