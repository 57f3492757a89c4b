/*
 * Checks how SettingsFile splits a file into lines, what it tells an observer and how
 * ReadFirstLine treats a missing or empty file. Each case writes its exact bytes to a temporary
 * file, reads them back through the class and compares the lines. The rules are those of text mode
 * on Windows, whatever the platform: CR LF ends a line like LF, and a Ctrl-Z byte (0x1A) ends the
 * file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modframe/settings_file.h"

namespace {

// Files go to the system's temporary folder and are removed when the test program ends.
struct TemporaryFiles {
  // Runs when the global g_files is destroyed, after the tests are over. A path that no longer
  // exists does no harm, since remove then just returns false.
  ~TemporaryFiles() {
    for (const auto& path : paths) std::filesystem::remove(path);
  }
  std::vector<std::string> paths;
};
TemporaryFiles g_files;

// The name becomes part of the file name, so two cases with one name would overwrite each other's
// file. Binary mode matters: in text mode Windows would write each LF as CR LF and change the
// bytes under test.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("settings_file_test_" + name + ".cfg")).string();
  g_files.paths.push_back(path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

std::vector<std::string> ReadAll(const std::string& path) {
  modframe::SettingsFile file(path.c_str());
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
  // stand in a function that returns one.
  EXPECT_TRUE(file.is_open());
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadLine(line)) lines.push_back(line);
  // The call that finds no more lines must also empty the string, not leave the last line in it.
  EXPECT_TRUE(line.empty());
  return lines;
}

// The name serves as both test name and file name, so it may hold only letters, digits and
// underscores.
struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class SettingsFileLines : public ::testing::TestWithParam<LinesCase> {};

// Only the one CR right before an LF is dropped, so "a\r\r\n" gives "a\r". Text before a Ctrl-Z
// still counts as a line, but a mark right after a newline adds no empty one. The NUL case passes
// its length, 4, because a string built from a plain literal would stop at the NUL. In
// "ctrl_z_first" the literal is split because \x would otherwise take the following "a" as a
// further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileLines,
    ::testing::Values(LinesCase{"empty", "", {}}, LinesCase{"lf", "a\nb\n", {"a", "b"}},
                      LinesCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"no_final_newline", "a\nb", {"a", "b"}},
                      LinesCase{"empty_lines", "\n\nx\n", {"", "", "x"}},
                      LinesCase{"lone_cr_stays", "a\rb\n", {"a\rb"}},
                      LinesCase{"cr_cr_lf", "a\r\r\n", {"a\r"}},
                      LinesCase{"nul_byte", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
                      LinesCase{"bom", "\xEF\xBB\xBFkey=1\n", {"\xEF\xBB\xBFkey=1"}},
                      LinesCase{"ctrl_z_ends_the_file", "a\nb\x1A tail\nc\n", {"a", "b"}},
                      LinesCase{"ctrl_z_at_the_end", "a\n\x1A", {"a"}},
                      LinesCase{"ctrl_z_first",
                                "\x1A"
                                "a\n",
                                {}},
                      LinesCase{"ctrl_z_after_cr", "a\r\x1A\n", {"a\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsFileLines, ReadsLinesAsTextMode) {
  EXPECT_EQ(ReadAll(WriteFile(GetParam().name, GetParam().bytes)), GetParam().lines);
}

TEST(SettingsFile, LinesLongerThanTheBufferAndCrlfAcrossItsEdge) {
  std::string first(10000, 'x');
  std::string second(4095, 'y');  // its CR ends one buffer, the LF starts the next
  const auto lines = ReadAll(WriteFile("long", first + "\n" + second + "\r\n" + "z"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], "z");
}

TEST(SettingsFile, CtrlZInALaterBufferEndsTheFileThere) {
  const std::string first(5000, 'x');
  // The mark comes after 5000 + 1 + 2 bytes. The "ab" before it is kept, while "cd" and "last" are
  // lost.
  const auto lines = ReadAll(WriteFile("ctrl_z_late", first + "\nab\x1A"
                                                              "cd\nlast\n"));
  EXPECT_EQ(lines, (std::vector<std::string>{first, "ab"}));
}

// Records what an observer is told.
struct Recorder final : modframe::SettingsFileObserver {
  void OnOpened(bool is_open) override { opened.push_back(is_open); }
  void OnLine(std::size_t number, const std::string& line) override {
    lines.push_back(std::to_string(number) + ":" + line);
  }
  void OnEndMark(std::size_t line_number, bool bytes_follow) override {
    marks.push_back(std::to_string(line_number) + (bytes_follow ? "+" : "."));
  }
  std::vector<bool> opened;
  std::vector<std::string> lines, marks;
};

struct ObservedCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;  // "<number>:<line>"
  std::vector<std::string> marks;  // "<line number>" then "+" when bytes follow the mark
};

class SettingsFileObserved : public ::testing::TestWithParam<ObservedCase> {};

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileObserved,
    ::testing::Values(ObservedCase{"plain", "a\r\nb", {"1:a", "2:b"}, {}},
                      ObservedCase{"mark_mid_line",
                                   "a\nb\x1A"
                                   "c\n",
                                   {"1:a", "2:b"},
                                   {"2+"}},
                      ObservedCase{"mark_last_byte", "a\n\x1A", {"1:a"}, {"2."}},
                      ObservedCase{"mark_after_text", "P\x1A", {"1:P"}, {"1."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsFileObserved, ToldEveryLineAndWhereTheFileEnded) {
  // Declared before the file, so it is destroyed after it and the pointer stays valid for the
  // file's whole life.
  Recorder recorder;
  const std::string path = WriteFile(std::string("observed_") + GetParam().name, GetParam().bytes);
  modframe::SettingsFile file(path.c_str(), &recorder);
  std::string line;
  while (file.ReadLine(line)) {
  }
  EXPECT_EQ(recorder.opened, std::vector<bool>{true});
  EXPECT_EQ(recorder.lines, GetParam().lines);
  EXPECT_EQ(recorder.marks, GetParam().marks);
}

TEST(SettingsFile, ObserverOfTheFirstLineSeesNoMarkInALaterLine) {
  Recorder recorder;
  std::string line;
  EXPECT_TRUE(modframe::ReadFirstLine(WriteFile("first_then_mark", "one\ntwo\x1A").c_str(), line,
                                      &recorder));
  EXPECT_EQ(line, "one");
  EXPECT_EQ(recorder.lines, std::vector<std::string>{"1:one"});
  EXPECT_TRUE(recorder.marks.empty());
  Recorder missing;
  EXPECT_FALSE(modframe::ReadFirstLine("settings_file_test_does_not_exist.cfg", line, &missing));
  EXPECT_EQ(missing.opened, std::vector<bool>{false});
}

TEST(SettingsFile, MissingFileIsNotOpen) {
  modframe::SettingsFile file("settings_file_test_does_not_exist.cfg");
  EXPECT_FALSE(file.is_open());
  std::string line = "kept";
  // A missing file returns false and leaves the caller's string as it was, so a default put there
  // beforehand survives.
  EXPECT_FALSE(modframe::ReadFirstLine("settings_file_test_does_not_exist.cfg", line));
  EXPECT_EQ(line, "kept");
}

TEST(SettingsFile, FolderInPlaceOfTheFileReadsNothing) {
  // Opening a folder fails on Windows but can succeed on Linux, where the read then fails. The
  // test therefore checks only that no line comes back, not is_open.
  modframe::SettingsFile file(".");
  std::string line;
  EXPECT_FALSE(file.ReadLine(line));
}

TEST(ReadFirstLine, TakesOnlyTheFirstLine) {
  std::string line = "old";
  EXPECT_TRUE(
      modframe::ReadFirstLine(WriteFile("first_ctrl_z", "P {:power:}\x1A tail\n").c_str(), line));
  EXPECT_EQ(line, "P {:power:}");
  EXPECT_TRUE(modframe::ReadFirstLine(WriteFile("first", "%H:%M\r\nsecond\n").c_str(), line));
  EXPECT_EQ(line, "%H:%M");
  // An empty file counts as read: the result is true and the old text is replaced by an empty
  // string, unlike with a missing file.
  EXPECT_TRUE(modframe::ReadFirstLine(WriteFile("first_empty", "").c_str(), line));
  EXPECT_EQ(line, "");
}

}  // namespace
