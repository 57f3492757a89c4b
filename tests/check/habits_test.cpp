// vornik-check started the ways players start it: double-clicked or with a folder dropped on
// it (a console window of its own, which must wait for Enter), from cmd or a .bat file with
// the folder quoted, on a folder whose name the system's code page may not hold, on a folder
// holding files named a little wrong, and on one that is no settings folder at all.
#include <gtest/gtest.h>
#include <modtest/modtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ascii_escaped.h"
#include "checks.h"
#include "command_line.h"
#include "display_text.h"
#include "fake_console.h"
#include "output.h"
#include "program.h"

namespace {

namespace fs = std::filesystem;
using check_test::FakeConsole;
using check_test::Unwrapped;

// A program folder with a settings folder beside the program, as the package has it.
struct ProgramFolder {
  modtest::SettingsFolder place;
  std::string dir = place.dir() + "-program";
  ProgramFolder() { fs::create_directories(fs::path(dir) / "settings"); }
  ~ProgramFolder() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

TEST(StartedFromExplorer, WaitsForEnterOnlyInAWindowOfItsOwn) {
  const struct {
    const char* what;
    bool folder_given;
    bool owns_window;
    bool tells_how_to_check_another;
  } cases[] = {
      {"double-clicked", false, true, true},
      {"a folder dropped on it", true, true, false},
      {"run from a command prompt", false, false, true},
      {"run from a command prompt on a folder", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFolder program;
    modtest::SettingsFolder folder;
    std::vector<std::string> arguments;
    if (c.folder_given) arguments.push_back(folder.dir());
    FakeConsole console(c.owns_window);
    EXPECT_EQ(check::RunProgram(arguments, program.dir, console), 1);
    EXPECT_EQ(console.waits, c.owns_window ? 1 : 0);
    if (c.owns_window) {
      // The whole report is on the screen before the wait, and the player is told.
      EXPECT_EQ(console.written_before_wait, console.all);
      EXPECT_NE(console.all.find("Press Enter to close this window."), std::string::npos);
    }
    const std::string checked = c.folder_given ? folder.dir() : program.dir;
    EXPECT_NE(console.out.find("vornik-check: settings folder " + checked), std::string::npos)
        << console.out;
    // The words under the report are wrapped at the console's width: read them as one line.
    std::string flowed = console.out;
    std::replace(flowed.begin(), flowed.end(), '\n', ' ');
    EXPECT_EQ(flowed.find("To check another folder, drag it") != std::string::npos,
              c.tells_how_to_check_another)
        << console.out;
    EXPECT_EQ(console.out.find(" FOLDER\n") != std::string::npos, c.tells_how_to_check_another);
  }
}

TEST(StartedFromExplorer, WaitsAlsoAfterABadCommandLine) {
  FakeConsole console(true);
  ProgramFolder program;
  EXPECT_EQ(check::RunProgram({"--colour"}, program.dir, console), 2);
  EXPECT_EQ(console.waits, 1);
  EXPECT_NE(console.err.find("unknown option --colour"), std::string::npos);
}

TEST(CommandLine, QuotedFolderFromCmdKeepsNoStrayQuote) {
  // "C:\My Games\settings\" in cmd arrives as C:\My Games\settings" (the backslash escapes the
  // closing quote).
  const struct {
    std::string argument, folder;
  } cases[] = {
      {"C:\\My Games\\settings\"", "C:\\My Games\\settings"},
      {"C:\\My Games\\settings", "C:\\My Games\\settings"},
      {"settings\"", "settings"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check::ParseCommandLine({c.argument}).folder, c.folder) << c.argument;
  }
  // The whole way: the folder is checked, the quote gone.
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.enemy", "maps=Arena\n");
  FakeConsole console;
  ProgramFolder program;
  check::RunProgram({folder.dir() + "\""}, program.dir, console);
  EXPECT_NE(console.out.find("settings folder " + folder.dir() + "\n"), std::string::npos)
      << console.out;
  EXPECT_NE(console.out.find("maps           = Arena"), std::string::npos) << console.out;
}

TEST(Version, IsThePackagesVersion) {
  std::ifstream in(PACKAGE_VERSION_FILE);
  std::string version;
  std::getline(in, version);
  ASSERT_FALSE(version.empty());
  FakeConsole console;
  EXPECT_EQ(check::RunProgram({"--version"}, ".", console), 0);
  EXPECT_EQ(console.out, "vornik-check " + version + "\n");
}

// A file written where the mods' "<folder>\<name>" path puts it.
void WriteBeside(const modtest::SettingsFolder& folder, const std::string& name,
                 const std::string& content) {
  std::ofstream(folder.dir() + "\\" + name, std::ios::binary) << content;
}

TEST(NearMiss, NamesTheFileAndTheFullPathTheModOpens) {
  const struct {
    const char* written;  // the file the player made
    const char* mod;
    const char* advice;     // part of the warning besides the path and the name
    bool windows_opens_it;  // other case: Windows' names are not case-sensitive
  } cases[] = {
      {"vornik.mod.enemy.cfg.txt", "vornik.mod.enemy", "File name extensions", false},
      {"vornik.mod.clock.txt", "vornik.mod.clock", "File name extensions", false},
      {"vornik_mod_social.cfg", "vornik.mod.social",
       "rename it (or a copy of it) to vornik.mod.social.cfg", false},
      {"vornik.mod.power", "vornik.mod.power",
       "rename it (or a copy of it) to vornik.mod.power.cfg", false},
      {"vornik.mod. power.cfg", "vornik.mod.power",
       "rename it (or a copy of it) to vornik.mod.power.cfg", false},
      {"Vornik.Mod.Clock.cfg", "vornik.mod.clock",
       "rename it (or a copy of it) to vornik.mod.clock.cfg", true},
      // Explorer's and a download's copies, "-" for ".", WordPad's rich text, a shortcut.
      {"vornik.mod.enemy - Copy.cfg", "vornik.mod.enemy",
       "rename it (or a copy of it) to vornik.mod.enemy.cfg", false},
      {"vornik.mod.enemy (1).cfg", "vornik.mod.enemy",
       "rename it (or a copy of it) to vornik.mod.enemy.cfg", false},
      {"vornik-mod-enemy.cfg", "vornik.mod.enemy",
       "rename it (or a copy of it) to vornik.mod.enemy.cfg", false},
      {"vornik.mod.enemy.rtf", "vornik.mod.enemy", "WordPad's rich text (RTF)", false},
      {"vornik.mod.enemy.cfg.lnk", "vornik.mod.enemy", "a shortcut, which the mod does not follow",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    modtest::SettingsFolder folder;
    WriteBeside(folder, c.written, "x\n");
    const check::Report report = check::CheckFolder(folder.dir());
    const std::string text = check::FormatText(report);
    SCOPED_TRACE(text);
    const check::FileReport* file = nullptr;
    for (const check::FileReport& f : report.files) {
      if (f.mod == c.mod) file = &f;
    }
    ASSERT_NE(file, nullptr);
#ifdef _WIN32
    if (c.windows_opens_it) {
      EXPECT_EQ(file->state, check::FileState::kRead);
      continue;
    }
#endif
    bool named = false;
    for (const check::Finding& f : file->findings) {
      named = named || (f.level == check::Level::kWarning &&
                        f.text.find(folder.SettingsPath(c.mod)) != std::string::npos &&
                        f.text.find("\"" + std::string(c.written) + "\"") != std::string::npos &&
                        f.text.find(c.advice) != std::string::npos);
    }
    EXPECT_TRUE(named);
    // The text report names the path looked for with every missing file.
    EXPECT_NE(text.find("looked for: " + folder.SettingsPath(c.mod)), std::string::npos);
  }
}

// The game's own folder, whose settings subfolder holds the files: the warning names that
// subfolder.
TEST(NotTheSettingsFolder, NamesASettingsSubfolderThatHoldsTheFiles) {
  modtest::SettingsFolder game;
  const std::string settings = (std::filesystem::path(game.dir()) / "settings").string();
  std::filesystem::create_directory(settings);
  // The name the mod opens: inside the subfolder on Windows, "settings\..." beside it here.
  std::ofstream(settings + "\\vornik.mod.enemy.cfg", std::ios::binary) << "maps=Arena\n";
  const check::Report report = check::CheckFolder(game.dir());
  ASSERT_EQ(report.findings.size(), 1u) << check::FormatText(report);
  EXPECT_EQ(report.findings[0].kind, check::FindingKind::kSettingsSubfolder);
  EXPECT_NE(report.findings[0].text.find("\"" + settings + "\" holds vornik.mod.enemy.cfg"),
            std::string::npos)
      << report.findings[0].text;
}

// Beside the file the mod reads, a copy with other text may hold the player's edits: a
// warning; a copy with the same text, or a folder, is a note.
TEST(NearMiss, ACopyBesideTheFileIsNamedWithWhatTheModDoesWithIt) {
  const struct {
    const char* name;
    const char* content;  // null: a folder
    check::Level level;
    const char* text;
  } cases[] = {
      {"vornik.mod.enemy - Copy.cfg", "maps=Other\n", check::Level::kWarning,
       "it holds other text than vornik.mod.enemy.cfg"},
      {"vornik.mod.enemy.cfg.txt", "maps=Arena\n", check::Level::kNote, "it holds the same text"},
      {"vornik.mod.enemy (2).cfg", nullptr, check::Level::kNote, "it is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    modtest::SettingsFolder folder;
    folder.Write("vornik.mod.enemy", "maps=Arena\n");
    if (c.content == nullptr) {
      std::filesystem::create_directory(folder.dir() + "\\" + c.name);
    } else {
      WriteBeside(folder, c.name, c.content);
    }
    const check::Report report = check::CheckFolder(folder.dir());
    const check::FileReport& enemy = report.files[1];
    ASSERT_EQ(enemy.mod, "vornik.mod.enemy");
    EXPECT_EQ(enemy.state, check::FileState::kRead);
    bool named = false;
    for (const check::Finding& f : enemy.findings) {
      named = named || (f.kind == check::FindingKind::kNearNamed && f.level == c.level &&
                        f.text.find(std::string("never \"") + c.name + "\"") != std::string::npos &&
                        f.text.find(c.text) != std::string::npos);
    }
    EXPECT_TRUE(named) << check::FormatText(report);
  }
}

// A folder where the file should be is called a folder, not a missing file.
TEST(NearMiss, AFolderInTheFilesPlaceIsCalledAFolder) {
  modtest::SettingsFolder folder;
  std::filesystem::create_directory(folder.SettingsPath("vornik.mod.enemy"));
  const check::Report report = check::CheckFolder(folder.dir());
  const check::FileReport& enemy = report.files[1];
  ASSERT_EQ(enemy.state, check::FileState::kUnreadable);
  ASSERT_FALSE(enemy.findings.empty());
  EXPECT_NE(enemy.findings[0].text.find("a folder stands where the file should be"),
            std::string::npos)
      << enemy.findings[0].text;
  for (const check::Finding& f : enemy.findings) {
    EXPECT_EQ(f.text.find("missing"), std::string::npos) << f.text;
  }
}

TEST(Folder, WithNoSettingsFileIsProbablyNotTheSettingsFolder) {
  const struct {
    std::vector<const char*> files;
    bool said;
  } cases[] = {
      {{}, true},
      {{"readme.txt"}, true},
      // Misnamed files: the settings folder, named wrong, which their own warnings say.
      {{"vornik.mod.enemy.cfg.txt"}, false},
      {{"vornik.mod.clock.cfg"}, false},
  };
  for (const auto& c : cases) {
    modtest::SettingsFolder folder;
    for (const char* name : c.files) WriteBeside(folder, name, "%H:%M\n");
    const std::string text = Unwrapped(check::FormatText(check::CheckFolder(folder.dir())));
    EXPECT_EQ(text.find("this is probably not the settings folder") != std::string::npos, c.said)
        << text;
  }
}

TEST(Folder, ThatCannotBeCheckedIsExplainedInPlainWords) {
  modtest::SettingsFolder parent;
  const std::string file = parent.dir() + "-a-file";
  std::ofstream(file) << "x";
  const struct {
    std::string folder;
    const char* why;
  } cases[] = {
      {parent.dir() + "-nowhere", "there is no folder of that name"},
      {file, "it is a file, not a folder"},
  };
  for (const auto& c : cases) {
    const check::Report report = check::CheckFolder(c.folder);
    EXPECT_EQ(check::ExitStatus(report), 2);
    EXPECT_NE(check::FormatText(report).find(std::string("cannot be read: ") + c.why),
              std::string::npos)
        << check::FormatText(report);
  }
  fs::remove(file);
}

TEST(Folder, WhosePathIsTooLongGetsThePathMessage) {
  // 263 characters and more: Windows may refuse to look at the folder at all; the player
  // reads that the mods' paths are too long, not a system error.
  modtest::SettingsFolder parent;
  std::string folder = parent.dir() + "\\";
  while (folder.size() < 270) folder += "long folder name ";
  const check::Report report = check::CheckFolder(folder);
  const std::string text = Unwrapped(check::FormatText(report));
  EXPECT_TRUE(report.readable) << text;
  EXPECT_EQ(text.find("Invalid argument"), std::string::npos) << text;
  EXPECT_NE(text.find("use a shorter settings folder"), std::string::npos) << text;
  EXPECT_EQ(check::ExitStatus(report), 1);
}

TEST(Output, AVeryLongLineIsCutWithANote) {
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.power", std::string(5000, 'a') + "{:power:}\n");
  folder.Write("vornik.mod.social", "btnForum=http://example.org/" + std::string(5000, 'b') + "\n");
  const std::string text = check::FormatText(check::CheckFolder(folder.dir()));
  std::istringstream lines(text);
  std::string line;
  std::size_t longest = 0;
  while (std::getline(lines, line)) longest = std::max(longest, line.size());
  EXPECT_LT(longest, 600u) << text;
  EXPECT_NE(text.find("more characters not shown]"), std::string::npos) << text;
}

TEST(Output, EscapesForAPipe) {
  const struct {
    std::string utf8, escaped;
  } cases[] = {
      {"C:\\Games\\settings\n", "C:\\Games\\settings\n"},
      {"R\xC3\xA9glages", "R\\u00E9glages"},
      {"\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "\\u0418\\u0433\\u0440\\u044B"},
      {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", "\\u30B2\\u30FC\\u30E0"},
      {"\xF0\x9F\x8E\xAE", "\\U01F3AE"},
      // Bytes that are not UTF-8 (a code page's letter, a cut sequence, an overlong form).
      {"R\xE9glages", "R\\xE9glages"},
      {"\xC3", "\\xC3"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"tab\there", "tab\\x09here"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_test::AsciiEscaped(c.utf8), c.escaped) << c.utf8;
}

// Folder names in other letters. The mods take their folder in the system's narrow encoding:
// on Linux UTF-8 holds every name; on Windows the ANSI code page holds accented Latin letters
// (code page 1252) but no Cyrillic or Japanese.
TEST(FolderName, OutsideTheCodePageIsNamedAsSuchNotAsMissing) {
  const struct {
    const char* leaf;
    bool in_western_code_page;
  } cases[] = {
      {"R\xC3\xA9glages", true},
      {"\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", false},
      {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check_test::AsciiEscaped(c.leaf));
    modtest::SettingsFolder parent;
    const std::string parent_utf8 = check::DisplayText(parent.dir());
    const std::string folder = parent_utf8 + "/" + c.leaf;
    fs::create_directories(fs::u8path(folder));
    // The clock's file inside the folder, so that a folder the mods can open shows it read.
    std::ofstream(fs::u8path(folder) / "x") << "";
    const check::NarrowName narrow = check::NarrowFromUtf8(folder);
    if (narrow.exact) {
      std::ofstream(narrow.text + "\\vornik.mod.clock.cfg", std::ios::binary) << "%H:%M\n";
    }
#ifdef _WIN32
    if (check::CodePageName() == "1252") {
      EXPECT_EQ(narrow.exact, c.in_western_code_page);
    }
#else
    EXPECT_TRUE(narrow.exact);
#endif
    FakeConsole console;
    const int status = check::RunProgram({folder}, ".", console);
    console.out = Unwrapped(console.out);
    // Printed as the player wrote it, in UTF-8.
    EXPECT_NE(console.out.find("settings folder " + folder + "\n"), std::string::npos)
        << check_test::AsciiEscaped(console.out);
    if (narrow.exact) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(console.out.find("vornik.mod.clock.cfg:1"), std::string::npos)
          << check_test::AsciiEscaped(console.out);
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_NE(console.out.find("the mods cannot open it"), std::string::npos)
          << check_test::AsciiEscaped(console.out);
      EXPECT_EQ(console.out.find("no folder of that name"), std::string::npos);
      EXPECT_EQ(console.out.find("No such file"), std::string::npos);
    }
    fs::remove_all(fs::u8path(folder));
  }
}

}  // namespace
