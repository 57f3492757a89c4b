// A GoogleTest program that ends in each of the ways the verdict must tell apart (a pass, a
// crash on a second thread, an abort, an exit inside a test, a skip, a hang, a failure, words
// or a crash after the summary). The harness's own entries run it through tests/harness/verdict
// and check what the verdict decides; --gtest_filter picks the ending.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// A write through a null pointer that the compiler can neither see through nor drop: a real
// page fault on every target.
void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

TEST(Ending, Passes) {
  SUCCEED();
}

TEST(Ending, CrashesOnASecondThread) {
  std::thread crasher([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WriteThroughNull();
  });
  crasher.join();
}

TEST(Ending, Aborts) {
  std::abort();
}

// What a crash under Wine can look like from outside: the process is gone with exit status 0
// before GoogleTest printed its summary.
TEST(Ending, ExitsZeroInsideATest) {
  std::fflush(stdout);
  std::_Exit(0);
}

TEST(Ending, SkipsForMissingData) {
  GTEST_SKIP() << "no data file";
}

TEST(Ending, Hangs) {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

TEST(Ending, Fails) {
  ADD_FAILURE() << "a failure on purpose";
}

bool HasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

}  // namespace

// --print-after-summary: a line after GoogleTest's summary (what a report of a crash at exit
// adds). --crash-after-summary: a real crash once the summary is out.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::fflush(stdout);
  if (HasFlag(argc, argv, "--print-after-summary")) std::puts("wine: Unhandled page fault");
  if (HasFlag(argc, argv, "--crash-after-summary")) WriteThroughNull();
  return result;
}
