// A terminal shows UTF-8 as it is; a pipe or a file gets ASCII escapes, as on Windows. No
// window closes with the program here.
#include <unistd.h>

#include <cstdio>

#include "console.h"
#include "display_text.h"

namespace check {

namespace {

void WriteTo(int descriptor, std::FILE* stream, const std::string& text) {
  const std::string shown = isatty(descriptor) ? text : AsciiEscaped(text);
  std::fwrite(shown.data(), 1, shown.size(), stream);
  std::fflush(stream);
}

class PosixConsole : public Console {
 public:
  void Out(const std::string& text) override { WriteTo(1, stdout, text); }
  void Err(const std::string& text) override { WriteTo(2, stderr, text); }
  bool OwnsWindow() override { return false; }
  void WaitForEnter() override { ReadToLineEnd(); }
};

}  // namespace

Console& SystemConsole() {
  static PosixConsole console;
  return console;
}

}  // namespace check
