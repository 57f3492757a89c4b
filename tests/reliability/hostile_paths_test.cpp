// Settings folders whose path is 255, 256, 300 and 1000 characters long (and the two lengths
// around the last one that fits). The three mods that need the whole path keep their
// defaults and still install every hook once "<dir>\<name>.cfg" no longer fits in 259
// characters; mod_power cuts the path to 259 characters and reads whatever file that names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "reliability_support.h"

namespace {

constexpr std::size_t kLongestPath = 259;

// A hook's jump stands where the host routine's first bytes were.
bool Hooked(std::uintptr_t routine) {
  const std::vector<std::uint8_t> laid_out = hostsim::StubBytes(routine);
  return hostsim::CurrentBytes(routine, 5) !=
         std::vector<std::uint8_t>(laid_out.begin(), laid_out.begin() + 5);
}

// A folder path of exactly `length` characters under the temporary folder.
std::string FolderOfLength(std::size_t length) {
  std::string folder = reliability::TemporaryFolder() + reliability::Separator() + "rel" +
                       std::to_string(length) + "-";
  if (folder.size() > length) throw std::logic_error("temporary folder too long");
  folder.append(length - folder.size(), 'd');
  return folder;
}

// The folder lengths every mod is tried with: the longest whose settings path still fits, one
// more, and the lengths where fixed-size buffers usually end.
std::vector<std::size_t> FolderLengths(const std::string& mod_name) {
  const std::size_t longest_folder = kLongestPath - 1 - mod_name.size() - 4;  // "\" ".cfg"
  return {longest_folder, longest_folder + 1, 255, 256, 300, 1000};
}

std::string SettingsPathIn(const std::string& dir, const std::string& mod_name) {
  return dir + "\\" + mod_name + ".cfg";
}

std::string Hex(std::uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(colour));
  return text;
}

class HostilePathTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    modtest::FixTimeZone();
  }

  void TearDown() override {
    HostTest::TearDown();
    for (const std::string& path : written_) reliability::RemoveFileAt(path);
    written_.clear();
  }

  void WriteAt(const std::string& path, const std::string& content) {
    reliability::WriteFileAt(path, content);
    written_.push_back(path);
  }

  // Runs `check(dir)` once per folder length of `mod_name`, each on a fresh host.
  template <class Check>
  void ForEachFolderLength(const std::string& mod_name, Check check) {
    for (std::size_t length : FolderLengths(mod_name)) {
      SCOPED_TRACE("folder of " + std::to_string(length) + " characters");
      check(FolderOfLength(length));
      TearDown();
      SetUp();
    }
  }

  std::vector<std::string> written_;
};

// A mod that reads its file only when the whole path fits: what it shows with the file read,
// what it shows with its defaults, and a routine its Start hooks either way.
struct WholePathCase {
  const char* short_name;
  const char* settings;
  std::string (*shown)();
  std::string when_read;
  std::string when_default;
  std::uintptr_t hooked;
};

TEST_F(HostilePathTest, ModsReadOnlyAPathThatFitsAndHookEitherWay) {
  const WholePathCase cases[] = {
      {"social", "btnA=http://a\n", &reliability::SocialLink, "http://a", "(host)",
       hostsim::addr::kHandleControlClick},
      {"clock", "%H\n", &reliability::ClockCaption, "14", reliability::DefaultClockText(),
       hostsim::addr::kClockUpdate},
      // No maps by default, so no highlight: the host's white.
      {"enemy", "maps=arena\nenemy_color=123\n", [] { return Hex(reliability::EnemyNameColour()); },
       "00000123", "FFFFFFFF", hostsim::addr::kEnterMap},
  };
  for (const WholePathCase& c : cases) {
    SCOPED_TRACE(c.short_name);
    const std::string mod_name = std::string("vornik.mod.") + c.short_name;
    ForEachFolderLength(mod_name, [&](const std::string& dir) {
      const std::string path = SettingsPathIn(dir, mod_name);
      const bool fits = path.size() <= kLongestPath;
      // Where the whole path does not fit, the same settings wait at the path cut short: a
      // mod that opened it would show them.
      WriteAt(fits ? path : path.substr(0, kLongestPath), c.settings);
      StartMod(c.short_name, dir);
      EXPECT_TRUE(Hooked(c.hooked));
      EXPECT_EQ(c.shown(), fits ? c.when_read : c.when_default);
    });
  }
}

// mod_power: the path cut to 259 characters names the file it reads, whatever its name.
TEST_F(HostilePathTest, PowerReadsThePathCutTo259Characters) {
  const std::string mod_name = "vornik.mod.power";
  ForEachFolderLength(mod_name, [&](const std::string& dir) {
    WriteAt(SettingsPathIn(dir, mod_name).substr(0, kLongestPath), "cut {:power:}\n");
    StartMod("power", dir);
    EXPECT_EQ(reliability::PowerLabel(), "cut 1234");
  });
}

}  // namespace
