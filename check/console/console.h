// Where vornik-check's words go, and the window it may own. A player who double-clicks the
// program, or drops a folder on it, gets a console window of its own that closes as soon as
// the program ends; the program then waits for Enter so the report can be read.
#pragma once

#include <string>

namespace check {

class Console {
 public:
  virtual ~Console() = default;
  // `text` is UTF-8.
  virtual void Out(const std::string& text) = 0;
  virtual void Err(const std::string& text) = 0;
  // True when no other program shares the console (started from Explorer): the window
  // closes with the program.
  virtual bool OwnsWindow() = 0;
  virtual void WaitForEnter() = 0;
};

// Reads standard input up to the end of a line: in a console, the Enter key.
void ReadToLineEnd();

// The process's own console: stdout and stderr, wide console output where a console shows
// them, UTF-8 in a pipe or a file.
Console& SystemConsole();

}  // namespace check
