// A console for tests: keeps what was written, and plays a window that is or is not the
// program's own (started from Explorer), counting the waits for Enter.
#pragma once

#include <string>

#include "console.h"

namespace check_test {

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
  void WaitForEnter() override {
    ++waits;
    written_before_wait = all;
  }

  std::string out, err, all;
  std::string written_before_wait;
  int waits = 0;

 private:
  bool owns_window_;
};

}  // namespace check_test
