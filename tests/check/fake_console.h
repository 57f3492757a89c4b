// A console for tests: keeps what was written, and plays a window that is or is not the
// program's own (started from Explorer), counting the waits for Enter.
#pragma once

#include <string>

#include "console.h"

namespace check_test {

// The text with the wrapping of long lines taken out.
inline std::string Unwrapped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == ' ') {
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

class FakeConsole : public check::Console {
 public:
  explicit FakeConsole(bool owns_window = false) : owns_window_(owns_window) {}

  void Out(const std::string& text) override {
    out += text;
    all += text;
  }
  void Err(const std::string& text) override {
    err += text;
    all += text;
  }
  bool OwnsWindow() override { return owns_window_; }
  std::size_t Columns() override { return columns; }
  void WaitForEnter() override {
    ++waits;
    written_before_wait = all;
  }

  std::string out, err, all;
  std::string written_before_wait;
  int waits = 0;
  std::size_t columns = 0;  // 0: a pipe

 private:
  bool owns_window_;
};

}  // namespace check_test
