// What vornik-check found in a settings folder: per settings file the values the mod will use,
// where each came from, and the findings about its lines. All its text is UTF-8: a settings
// file's text as the game draws it (printable.h's GameText, control bytes kept as control
// characters for each output to show its own way), names of files and folders as the player
// sees them (display_text.h's DisplayText). Only FileReport::path and Report::folder are the
// narrow names the mods open.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace check {

enum class Level {
  kNote,     // how a line is read, nothing to change
  kWarning,  // very likely not what the player meant
};

struct Finding {
  Level level;
  std::size_t line;  // 0: the file as a whole
  std::string text;  // plain ASCII words; a file's text in it as GameText shows it
};

struct Setting {
  std::string name;
  std::string value;  // as the mod will use it, as GameText shows it
  std::size_t line;   // 0: the built-in default
};

enum class FileState { kRead, kMissing, kPathTooLong };

struct FileReport {
  std::string mod;   // "vornik.mod.clock"
  std::string file;  // "vornik.mod.clock.cfg"
  std::string path;  // the path the mod opens, narrow
  FileState state = FileState::kRead;
  std::vector<Setting> settings;
  std::vector<Finding> findings;

  void Note(std::size_t line, std::string text);
  void Warn(std::size_t line, std::string text);
  std::size_t Count(Level level) const;
};

struct Report {
  std::string folder;  // narrow, as the mods get it
  // The folder as the player wrote it (UTF-8); empty: `folder`.
  std::string folder_as_written;
  bool readable = true;
  std::string error;  // why the folder cannot be read
  std::vector<FileReport> files;
  std::vector<Finding> findings;  // about the folder as a whole

  // The folder's name for the player, in UTF-8.
  std::string FolderShown() const;

  std::size_t Count(Level level) const;
};

// 0: nothing needs attention; 1: a warning; 2: the folder cannot be read.
int ExitStatus(const Report& report);

// Reads the folder's four settings files with the mods' own readers.
Report CheckFolder(const std::string& folder);

}  // namespace check
