// vornik-check --fix: on every fixture folder the fixed files check clean of everything a fix
// can remove, each replaced line reads, by the mods' own readers, as the advice said; the
// player's files are never written, and a folder that holds anything is never written into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <modtest/modtest.h>

#include "checks.h"
#include "command_line.h"
#include "fake_console.h"
#include "fix_folder.h"
#include "fixture_folder.h"
#include "modframe/settings_path.h"
#include "output.h"
#include "program.h"

namespace {

using namespace check_test;
namespace fs = std::filesystem;

const check::FileReport& FileOf(const check::Report& report, const std::string& mod) {
  for (const check::FileReport& file : report.files) {
    if (file.mod == mod) return file;
  }
  throw std::runtime_error("no report for " + mod);
}

// The settings of `mod`'s file that come from line `line`, name -> value.
std::map<std::string, std::string> SettingsFrom(const check::FileReport& file, std::size_t line) {
  std::map<std::string, std::string> values;
  for (const check::Setting& s : file.settings) {
    if (s.line == line) values[s.name] = s.value;
  }
  return values;
}

// What the mods' readers make of `line` standing alone as the first line of `mod`'s file.
std::map<std::string, std::string> SettingsOfLine(const std::string& mod, const std::string& line) {
  modtest::SettingsFolder folder;
  folder.Write(mod, line + "\r\n");
  return SettingsFrom(FileOf(check::CheckFolder(folder.dir()), mod), 1);
}

// What the mods' readers make of `lines` (one or more, CR LF between them) standing alone as
// `mod`'s file: every setting they set.
std::map<std::string, std::string> SettingsOfLines(const std::string& mod,
                                                   const std::string& lines) {
  modtest::SettingsFolder folder;
  folder.Write(mod, lines + "\r\n");
  std::map<std::string, std::string> values;
  const check::Report report = check::CheckFolder(folder.dir());
  for (const check::Setting& s : FileOf(report, mod).settings) {
    if (s.line != 0) values[s.name] = s.value;
  }
  return values;
}

// True when the check of the fixed folder says, for `mod`'s file, that --fix left a line.
bool SaysALineWasLeft(const check::Report& fixed, const std::string& mod) {
  const std::string file = modframe::SettingsFileName(mod.c_str());
  for (const std::string& left : check::LinesLeft(fixed)) {
    // "FILE line N: why", or "FILE: why" where the file as a whole is left.
    if (left.compare(0, file.size() + 1, file + " ") == 0 ||
        left.compare(0, file.size() + 1, file + ":") == 0) {
      return true;
    }
  }
  return false;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FixTest : public testing::TestWithParam<Fixture> {};

TEST_P(FixTest, FixedFilesCheckCleanAndReadAsTheAdviceSaid) {
  modtest::SettingsFolder folder;
  WriteFixture(GetParam(), folder);
  std::map<std::string, std::string> before;
  for (const auto& [mod, bytes] : kCleanFiles) before[mod] = FileBytes(folder.SettingsPath(mod));
  const check::Report report = check::CheckFolder(folder.dir());

  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  const check::FixResult result = check::WriteFixedFolder(report, out);
  ASSERT_TRUE(result.ok) << result.error;
  const check::Report fixed = check::CheckFolder(out);
  SCOPED_TRACE(check::FormatText(report) + "\n--- fixed:\n" + check::FormatText(fixed));

  for (const check::FileReport& file : fixed.files) {
    for (const check::Finding& f : file.findings) {
      EXPECT_FALSE(check::FixRemoves(f)) << file.file << ": " << f.text;
    }
    // Saved as ANSI with Windows line ends.
    const std::string bytes = FileBytes(file.path);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << file.file;
      }
    }
  }
  // A replaced line that still stands where it was gives what it gives on its own.
  for (const check::LineChange& change : result.lines) {
    if (change.dropped) continue;
    const check::FileReport& file = FileOf(fixed, change.mod);
    const std::map<std::string, std::string> in_place = SettingsFrom(file, change.line);
    if (in_place.empty()) continue;  // a later line overrides it, or a line was dropped
    EXPECT_EQ(in_place, SettingsOfLine(change.mod, change.after)) << change.after;
  }
  // The player's files are only read.
  for (const auto& [mod, bytes] : before) {
    EXPECT_EQ(FileBytes(folder.SettingsPath(mod)), bytes) << mod;
  }
}

// Each line --fix writes, read by the mod's own reader, gives what the player meant; where the
// player's value is not what the fixed folder holds, --fix left a line of that file and said
// so.
TEST_P(FixTest, WritesOnlyWhatThePlayerMeantOrSaysWhatItLeft) {
  const Fixture& fixture = GetParam();
  modtest::SettingsFolder folder;
  WriteFixture(fixture, folder);
  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  const check::FixResult result = check::WriteFixedFolder(check::CheckFolder(folder.dir()), out);
  ASSERT_TRUE(result.ok) << result.error;
  const check::Report fixed = check::CheckFolder(out);
  SCOPED_TRACE(check::FormatText(fixed));
  const auto is_meant = [&fixture](const std::string& mod, const std::string& setting,
                                   const std::string* value) {
    for (const Meant& m : fixture.meant) {
      if (m.mod == mod && m.setting == setting && (value == nullptr || m.value == *value)) {
        return true;
      }
    }
    return false;
  };

  for (const check::LineChange& change : result.lines) {
    if (change.dropped) continue;
    // The settings the written lines give that the fixture names (a sample such as the
    // clock's text follows from them).
    bool named = false;
    const std::map<std::string, std::string> written = SettingsOfLines(change.mod, change.after);
    for (const auto& [setting, value] : written) {
      if (!is_meant(change.mod, setting, nullptr)) continue;
      named = true;
      EXPECT_TRUE(is_meant(change.mod, setting, &value))
          << change.mod << ": --fix wrote " << change.after << ", which gives " << setting << "="
          << value << ", not what the player meant";
    }
    EXPECT_TRUE(named || written.empty())
        << "the fixture names no meant value of what --fix wrote: " << change.after;
  }
  for (const Meant& m : fixture.meant) {
    std::string value;
    for (const check::Setting& s : FileOf(fixed, m.mod).settings) {
      if (s.name == m.setting) value = s.value;
    }
    if (is_meant(m.mod, m.setting, &value)) continue;
    EXPECT_TRUE(SaysALineWasLeft(fixed, m.mod))
        << m.setting << " is " << value << ", not the meant " << m.value
        << ", and --fix said it left nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, FixTest, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// The advice the tool gives is what --fix writes: a few folders end exactly so.
TEST(Fix, WritesWhatTheAdviceSays) {
  const struct {
    const char* mod;
    std::string written, fixed;
  } cases[] = {
      {kEnemy, "maps=Arena\nwarning_x: 100\n", "maps=Arena\r\nwarning_x=100\r\n"},
      {kEnemy, "maps=Arena\nenemy_color=FF0000 // red\n",
       "maps=Arena\r\nenemy_color=FFFF0000 // red\r\n"},
      {kEnemy, "maps=Arena;Dunes\n;warning_show=false\n",
       "maps=Arena,Dunes\r\n//warning_show=false\r\n"},
      {kPower, "Power: {power}\n", "Power: {:power:}\r\n"},
      {kClock, "HH:mm\n", "%H:%M\r\n"},
      {kClock, "# my clock\n%H:%M\n", "%H:%M\r\n"},
      {kSocial, "btnForum: https://forum.example/\n", "btnForum=https://forum.example/\r\n"},
      {kPower, Utf16("\xFF\xFE", "Power: {:power:}\r\n", false), "Power: {:power:}\r\n"},
      {kPower, "St\xC3\xA4rke: {:power:}\n", "St\xE4rke: {:power:}\r\n"},
      {kEnemy, "maps=Arena\rwarning_x=40\x1A\n", "maps=Arena\r\nwarning_x=40\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    modtest::SettingsFolder folder;
    WriteFixture(Fixture{"", {{c.mod, c.written}}, {}, 0}, folder);
    modtest::SettingsFolder parent;
    const std::string out = parent.dir() + "/fixed";
    ASSERT_TRUE(check::WriteFixedFolder(check::CheckFolder(folder.dir()), out).ok);
    EXPECT_EQ(FileBytes(check::CheckFolder(out).files.empty()
                            ? ""
                            : FileOf(check::CheckFolder(out), c.mod).path),
              c.fixed);
  }
}

TEST(Fix, TakesTheNearNamedCopyOfAMissingFile) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, kNoFile}}, {}, 0}, folder);
  std::ofstream(folder.dir() + "\\vornik.mod.enemy.cfg.example", std::ios::binary)
      << "maps=Dunes\n";
  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  const check::FixResult result = check::WriteFixedFolder(check::CheckFolder(folder.dir()), out);
  ASSERT_TRUE(result.ok) << result.error;
  const check::Report fixed = check::CheckFolder(out);
  const check::FileReport& enemy = FileOf(fixed, kEnemy);
  EXPECT_EQ(enemy.state, check::FileState::kRead);
  EXPECT_EQ(SettingsFrom(enemy, 1).at("maps"), "Dunes");
}

// Two near-named copies of a missing file: which one is the player's is a guess, so --fix
// writes neither and says so.
TEST(Fix, TakesNoneOfTwoNearNamedCopies) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, kNoFile}}, {}, 0}, folder);
  std::ofstream(folder.dir() + "\\vornik.mod.enemy.cfg.txt", std::ios::binary) << "maps=Dunes\n";
  std::ofstream(folder.dir() + "\\vornik.mod.enemy - Copy.cfg", std::ios::binary) << "maps=Arena\n";
  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  FakeConsole console(false);
  EXPECT_EQ(check::RunProgram({"--fix", out, folder.dir()}, parent.dir(), console), 1);
  EXPECT_EQ(FileOf(check::CheckFolder(out), kEnemy).state, check::FileState::kMissing);
  EXPECT_NE(Unwrapped(console.out)
                .find("left as written: vornik.mod.enemy.cfg: not written: 2 files could "
                      "take the place of vornik.mod.enemy.cfg"),
            std::string::npos)
      << console.out;
}

// What --fix cannot write for certain it leaves, and the program says so line by line with
// the check's status, never "nothing needs attention".
TEST(Fix, ProgramSaysWhatItLeftAndWhy) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nwarning_x=1,820\nwarning_z=4\n"}}, {}, 0},
               folder);
  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  FakeConsole console(false);
  EXPECT_EQ(check::RunProgram({"--fix", out, folder.dir()}, parent.dir(), console), 1);
  for (const char* said :
       {"left as written: vornik.mod.enemy.cfg line 2: \"1,820\" reads two ways (1820, or the "
        "two numbers 1 and 820)",
        "left as written: vornik.mod.enemy.cfg line 3: \"warning_z\" is as near warning_x or "
        "warning_y"}) {
    EXPECT_NE(Unwrapped(console.out).find(said), std::string::npos) << said << "\n" << console.out;
  }
  EXPECT_EQ(console.out.find("nothing needs attention"), std::string::npos) << console.out;
  EXPECT_EQ(FileBytes(FileOf(check::CheckFolder(out), kEnemy).path),
            "maps=Arena\r\nwarning_x=1,820\r\nwarning_z=4\r\n");
}

// A folder that holds anything, the player's own settings folder among them, is never written.
TEST(Fix, RefusesAFolderThatIsNotEmpty) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nwarning_x: 100\n"}}, {}, 0}, folder);
  const std::string written = FileBytes(folder.SettingsPath(kEnemy));
  const check::Report report = check::CheckFolder(folder.dir());

  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  fs::create_directory(out);
  std::ofstream(out + "/notes.txt", std::ios::binary) << "mine\n";
  const check::FixResult into_full = check::WriteFixedFolder(report, out);
  EXPECT_FALSE(into_full.ok);
  EXPECT_NE(into_full.error.find("is not empty"), std::string::npos) << into_full.error;
  EXPECT_EQ(FileBytes(out + "/notes.txt"), "mine\n");

  EXPECT_FALSE(check::WriteFixedFolder(report, folder.dir()).ok);
  EXPECT_EQ(FileBytes(folder.SettingsPath(kEnemy)), written);

  const std::string empty = parent.dir() + "/empty";
  fs::create_directory(empty);
  EXPECT_TRUE(check::WriteFixedFolder(report, empty).ok);
}

// The program prints each change, then the check of the new folder, with that check's status.
TEST(Fix, ProgramPrintsTheChangesAndTheCheckOfTheNewFolder) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nwarning_x: 100\n"}}, {}, 0}, folder);
  modtest::SettingsFolder parent;
  const std::string out = parent.dir() + "/fixed";
  FakeConsole console(false);
  EXPECT_EQ(check::RunProgram({"--fix", out, folder.dir()}, parent.dir(), console), 0);
  EXPECT_NE(console.out.find("vornik.mod.enemy.cfg line 2: \"warning_x: 100\" -> "
                             "\"warning_x=100\""),
            std::string::npos)
      << console.out;
  EXPECT_NE(console.out.find("vornik-check: settings folder " + out), std::string::npos);
  EXPECT_NE(console.out.find("0 warnings"), std::string::npos) << console.out;
  // A second run finds the folder full and writes nothing.
  FakeConsole again(false);
  EXPECT_EQ(check::RunProgram({"--fix", out, folder.dir()}, parent.dir(), again), 2);
}

}  // namespace
