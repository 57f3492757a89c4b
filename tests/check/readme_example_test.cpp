// The player README's example of vornik-check's output is what the program prints for the
// example folder it describes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <modtest/modtest.h>

#include "checks.h"
#include "fixture_folder.h"
#include "output.h"

namespace {

using namespace check_test;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The README's indented lines after `lead`, up to the next line that is not indented, with
// the indentation taken off.
std::string IndentedBlockAfter(const std::string& readme, const std::string& lead) {
  std::istringstream lines(readme.substr(readme.find(lead) + lead.size()));
  std::string block, line;
  std::getline(lines, line);  // the rest of the lead's line
  bool started = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool indented = line.compare(0, 4, "    ") == 0;
    if (!indented && !line.empty()) break;
    if (!indented && !started) continue;
    started = true;
    block += (indented ? line.substr(4) : line) + "\n";
  }
  while (block.size() > 1 && block.compare(block.size() - 2, 2, "\n\n") == 0) block.pop_back();
  return block;
}

TEST(PlayerReadme, ExampleOutputIsWhatTheProgramPrints) {
  const std::string readme = ReadFile(std::string(PACKAGE_README_DIR) + "/80-check.txt");
  ASSERT_FALSE(readme.empty());
  modtest::SettingsFolder folder;
  WriteFixture(
      Fixture{"",
              {{kEnemy, IndentedBlockAfter(readme, "whose mod_enemy file reads")},
               {kPower, IndentedBlockAfter(readme, "whose mod_power file reads")},
               {kClock, ReadFile(std::string(PACKAGE_SETTINGS_DIR) + "/" + kClock + ".cfg")},
               {kSocial, ReadFile(std::string(PACKAGE_SETTINGS_DIR) + "/" + kSocial + ".cfg")}},
              {},
              0},
      folder);
  const std::string printed = check::FormatText(check::CheckFolder(folder.dir()));
  const std::string example = IndentedBlockAfter(readme, "vornik-check prints");
  ASSERT_NE(example.find("(mod_enemy)"), std::string::npos) << example;
  // The example leaves the clock and social parts out: each of its parts stands in the output.
  std::size_t begin = 0;
  while (begin < example.size()) {
    std::size_t end = example.find("\n\n", begin);
    if (end == std::string::npos) end = example.size();
    const std::string part = example.substr(begin, end - begin + 1);
    EXPECT_NE(printed.find(part), std::string::npos) << "README:\n"
                                                     << part << "\nprinted:\n"
                                                     << printed;
    begin = end + 2;
  }
}

}  // namespace
