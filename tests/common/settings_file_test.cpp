#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "modframe/settings_file.h"

namespace {

// Files go to the system's temporary folder and are removed when the test program ends.
struct TemporaryFiles {
  ~TemporaryFiles() {
    for (const auto& path : paths) std::filesystem::remove(path);
  }
  std::vector<std::string> paths;
};
TemporaryFiles g_files;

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
  EXPECT_TRUE(file.is_open());
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadLine(line)) lines.push_back(line);
  EXPECT_TRUE(line.empty());
  return lines;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

class SettingsFileLines : public ::testing::TestWithParam<LinesCase> {};

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileLines,
    ::testing::Values(LinesCase{"empty", "", {}}, LinesCase{"lf", "a\nb\n", {"a", "b"}},
                      LinesCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"no_final_newline", "a\nb", {"a", "b"}},
                      LinesCase{"empty_lines", "\n\nx\n", {"", "", "x"}},
                      LinesCase{"lone_cr_stays", "a\rb\n", {"a\rb"}},
                      LinesCase{"cr_cr_lf", "a\r\r\n", {"a\r"}},
                      LinesCase{"nul_byte", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
                      LinesCase{"bom", "\xEF\xBB\xBFkey=1\n", {"\xEF\xBB\xBFkey=1"}}),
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

TEST(SettingsFile, MissingFileIsNotOpen) {
  modframe::SettingsFile file("settings_file_test_does_not_exist.cfg");
  EXPECT_FALSE(file.is_open());
  std::string line = "kept";
  EXPECT_FALSE(modframe::ReadFirstLine("settings_file_test_does_not_exist.cfg", line));
  EXPECT_EQ(line, "kept");
}

TEST(SettingsFile, FolderInPlaceOfTheFileReadsNothing) {
  modframe::SettingsFile file(".");
  std::string line;
  EXPECT_FALSE(file.ReadLine(line));
}

TEST(ReadFirstLine, TakesOnlyTheFirstLine) {
  std::string line = "old";
  EXPECT_TRUE(modframe::ReadFirstLine(WriteFile("first", "%H:%M\r\nsecond\n").c_str(), line));
  EXPECT_EQ(line, "%H:%M");
  EXPECT_TRUE(modframe::ReadFirstLine(WriteFile("first_empty", "").c_str(), line));
  EXPECT_EQ(line, "");
}

}  // namespace
