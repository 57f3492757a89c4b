// Reading a mod's plain-text settings file.
//
// The file is opened for reading without denying other programs reading or writing it, and
// read as text the way the product's C runtime reads a text file: a carriage return directly
// before a line feed is dropped, so a CRLF pair ends a line exactly as an LF does, and a
// Ctrl-Z byte (0x1A) ends the file, so it and everything after it are never read. Every other
// byte, a lone carriage return included, stays in its line. The same rule holds on every
// target, so a file reads the same under Windows' and Linux' C runtimes. Only a regular file
// opens: a folder (or a FIFO) in its place is no settings file, on every target.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace modframe {

// Told how a settings file was read, for a program that shows a player what the mods make of
// their files. The mods pass none; without one the reader does nothing extra.
class SettingsFileObserver {
 public:
  // Whether the file opened at all.
  virtual void OnOpened(bool opened) = 0;
  // Every line handed out, numbered from 1, as the reader returns it.
  virtual void OnLine(std::size_t number, const std::string& line) = 0;
  // A Ctrl-Z ended the file in line `line_number`; `bytes_follow` when the file held more
  // after it.
  virtual void OnEndMark(std::size_t line_number, bool bytes_follow) = 0;

 protected:
  ~SettingsFileObserver() = default;
};

class SettingsFile {
 public:
  explicit SettingsFile(const char* path, SettingsFileObserver* observer = nullptr);
  ~SettingsFile();
  SettingsFile(const SettingsFile&) = delete;
  SettingsFile& operator=(const SettingsFile&) = delete;

  bool is_open() const { return file_ != nullptr; }

  // Reads the next line without its line end into `line`. Returns false, with `line` empty,
  // once nothing is left or a read fails; a last line without a line feed is still returned.
  bool ReadLine(std::string& line);

 private:
  bool Refill();
  void ReachEndMark(std::size_t line_number);
  bool HandOut(const std::string& line);

  std::FILE* file_ = nullptr;
  SettingsFileObserver* observer_ = nullptr;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;    // end of the bytes handed out from the buffer
  std::size_t read_ = 0;   // bytes the last read put into the buffer
  std::size_t lines_ = 0;  // lines handed out so far
  bool failed_ = false;
  bool end_mark_ = false;  // a Ctrl-Z ends the data in the buffer
  bool end_mark_reported_ = false;
};

// Reads the first line of the file into `line`, replacing what it held. Returns false, leaving
// `line` alone, when the file cannot be opened. An empty file gives an empty line.
bool ReadFirstLine(const char* path, std::string& line, SettingsFileObserver* observer = nullptr);

}  // namespace modframe
