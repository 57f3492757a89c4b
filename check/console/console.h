// Where vornik-check's words go, and the window it may own. A player who double-clicks the
// program, or drops a folder on it, gets a console window of Explorer's making that closes as
// soon as the program ends; the program then waits for Enter so the report can be read.
#pragma once

#include <cstddef>
#include <string>

namespace check {

class Console {
 public:
  virtual ~Console() = default;
  // `text` is UTF-8.
  virtual void Out(const std::string& text) = 0;
  virtual void Err(const std::string& text) = 0;
  // True when Explorer started the program in a console of its own (a double-click, a folder
  // dropped on it): the window closes with the program. False in a terminal, a pipe or a file.
  virtual bool OwnsWindow() = 0;
  // How many characters a line of the console window holds; 0 when the words go to a pipe or
  // a file, or the width is not known.
  virtual std::size_t Columns() { return 0; }
  virtual void WaitForEnter() = 0;
};

// Reads standard input up to the end of a line: in a console, the Enter key.
void ReadToLineEnd();

// The process's own console: stdout and stderr, wide console output where a console shows
// them, UTF-8 in a pipe or a file.
Console& SystemConsole();

}  // namespace check
