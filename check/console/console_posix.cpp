// A terminal, a pipe and a file all get the UTF-8 as it is, as on Windows. No window closes
// with the program here.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "console.h"
#include "display_text.h"

namespace check {

namespace {

void WriteTo(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

class PosixConsole : public Console {
 public:
  void Out(const std::string& text) override { WriteTo(stdout, text); }
  void Err(const std::string& text) override { WriteTo(stderr, text); }
  bool OwnsWindow() override { return false; }
  std::size_t Columns() override {
    winsize size = {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
  }
  void WaitForEnter() override { ReadToLineEnd(); }
};

}  // namespace

Console& SystemConsole() {
  static PosixConsole console;
  return console;
}

}  // namespace check
