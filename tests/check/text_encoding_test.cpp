// How vornik-check shows a settings file's bytes: as the game draws them in the Windows-1252
// code page, in valid UTF-8 for the JSON output, and which bytes count as text saved as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <modtest/modtest.h>

#include "ascii_escaped.h"
#include "checks.h"
#include "display_text.h"
#include "fake_console.h"
#include "fixture_folder.h"
#include "json_reader.h"
#include "mod_list.h"
#include "output.h"
#include "printable.h"
#include "program.h"

namespace {

using namespace check_test;
namespace fs = std::filesystem;

TEST(GameText, ShowsEachByteAsTheCodePageDrawsIt) {
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"Power", "Power"},
      {"St\xE4rke", "St\xC3\xA4rke"},              // a letter saved as ANSI
      {"St\xC3\xA4rke", "St\xC3\x83\xC2\xA4rke"},  // the same letter saved as UTF-8
      {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},  // the range's edges
      // No character in the code page: Windows reads them as the control characters U+0081...
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      // Control bytes stay control characters; each output shows them its own way.
      {std::string("a\0b\r\x1F\x7F", 6), std::string("a\0b\r\x1F\x7F", 6)},
      {"a\\x0D", "a\\x0D"},  // a backslash the player wrote is no escape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.bytes));
    EXPECT_EQ(check::GameText(c.bytes), c.shown);
  }
}

TEST(ControlsEscaped, ShowsControlCharactersAsTheirNumber) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {std::string("a\0b\r\x1F\x7F", 6), "a\\x00b\\x0D\\x1F\\x7F"},
      {"\xC2\x81 \xC2\x9D", "\\x81 \\x9D"},  // C1 controls
      {"St\xC3\xA4rke \xE2\x82\xAC \xC2\xA0",
       "St\xC3\xA4rke \xE2\x82\xAC \xC2\xA0"},  // letters stay
      {"R\xE9glages", "R\xE9glages"},           // not UTF-8: left to the console's rule
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.text));
    EXPECT_EQ(check::ControlsEscaped(c.text), c.shown);
  }
}

TEST(IsUtf8Text, TellsTextSavedAsUtf8FromAnsiText) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"St\xC3\xA4rke", true},
      {"\xE2\x82\xAC 5", true},
      {"\xF0\x9F\x98\x80", true},
      {"plain ASCII", false},        // nothing to tell
      {"St\xE4rke", false},          // ANSI
      {"\xC3", false},               // cut short
      {"\xC0\xAF", false},           // overlong
      {"\xE0\x80\xAF", false},       // overlong
      {"\xED\xA0\x80", false},       // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},   // past U+10FFFF
      {"\xC3\xA4 and \xE4", false},  // one byte is not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.bytes));
    EXPECT_EQ(check::IsUtf8Text(c.bytes), c.utf8);
  }
}

// The JSON output carries the file's text as the game draws it, in UTF-8, never as \xNN.
TEST(JsonOutput, CarriesTheLabelAsValidUtf8) {
  const struct {
    std::string line, label;
  } cases[] = {
      {"St\xE4rke: {:power:}\n", "St\xC3\xA4rke: 1500"},
      {"St\xC3\xA4rke: {:power:}\n", "St\xC3\x83\xC2\xA4rke: 1500"},
      {"\x80 {:power:}\n", "\xE2\x82\xAC 1500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.line));
    modtest::SettingsFolder folder;
    WriteFixture(Fixture{"", {{kPower, c.line}}, {}, 0}, folder);
    const std::string json = check::FormatJson(check::CheckFolder(folder.dir()));
    EXPECT_NE(json.find("{\"name\":\"label for 1500\",\"value\":\"" + c.label + "\""),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("\\x"), std::string::npos) << json;
    EXPECT_EQ(json.find("\\u00"), std::string::npos) << json;
  }
}

// The text report shows a file's text as the game draws it, on every system in the same
// UTF-8 (never decoded a second time from the code page), and in a pipe with the same
// escapes as a path.
TEST(TextOutput, ShowsTheFilesTextAsTheGameDrawsIt) {
  const struct {
    const char* mod;
    std::string line, shown, piped;
  } cases[] = {
      // Saved as UTF-8: the game draws two letters; the value and the warning both say so.
      {kPower, "St\xC3\xA4rke: {:power:}\n", "label for 1500 = St\xC3\x83\xC2\xA4rke: 1500",
       "label for 1500 = St\\u00C3\\u00A4rke: 1500"},
      {kPower, "St\xC3\xA4rke: {:power:}\n", "line 1 reads \"St\xC3\x83\xC2\xA4rke: {:power:}\"",
       "line 1 reads \"St\\u00C3\\u00A4rke: {:power:}\""},
      {kPower, "St\xC3\xA4rke: {:power:}\n", "where it says \"St\xC3\xA4rke: {:power:}\"",
       "where it says \"St\\u00E4rke: {:power:}\""},
      // Saved as ANSI: one letter.
      {kPower, "St\xE4rke: {:power:}\n", "label for 1500 = St\xC3\xA4rke: 1500",
       "label for 1500 = St\\u00E4rke: 1500"},
      // A control byte shows as its number, in the value and in the warning about it.
      {kSocial, "btnForum=https://forum.example/\x01\n", "https://forum.example/\\x01",
       "https://forum.example/\\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.line));
    modtest::SettingsFolder folder;
    WriteFixture(Fixture{"", {{c.mod, c.line}}, {}, 0}, folder);
    const std::string text = Unwrapped(check::FormatText(check::CheckFolder(folder.dir())));
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    EXPECT_NE(check_test::AsciiEscaped(text).find(c.piped), std::string::npos) << text;
  }
}

// Column after column lines up on the screen: the padding counts characters, not bytes.
TEST(TextOutput, PadsColumnsByCharacters) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"",
                       {{kSocial,
                         "btnA=https://\xE4\xE4\xE4.example/\n"
                         "btnB=https://aaa.example/\n"
                         "btn\xC4\xC4=https://bbb.example/\n"
                         "btnCC=https://ccc.example/\n"}},
                       {},
                       0},
               folder);
  const std::string text = check::FormatText(check::CheckFolder(folder.dir()));
  std::istringstream lines(text);
  std::vector<std::size_t> equals_at, origin_at;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t origin = line.find("vornik.mod.social.cfg:");
    if (line.compare(0, 5, "  btn") != 0 || origin == std::string::npos) continue;
    const auto columns = [&](std::size_t bytes) {
      std::size_t count = 0;
      for (std::size_t i = 0; i < bytes; ++i) count += (line[i] & 0xC0) != 0x80;
      return count;
    };
    equals_at.push_back(columns(line.find(" = ")));
    origin_at.push_back(columns(origin));
  }
  ASSERT_EQ(origin_at.size(), 4u) << text;
  for (std::size_t i = 1; i < origin_at.size(); ++i) {
    EXPECT_EQ(equals_at[i], equals_at[0]) << text;
    EXPECT_EQ(origin_at[i], origin_at[0]) << text;
  }
}

// What a program reading --json gets: valid JSON, the folder as the player wrote it, control
// bytes of a file as the control characters they are, and the folder's own warning.
TEST(JsonOutput, ParsesWithTheTextAsTheGameDrawsIt) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"",
                       {{kPower, "Power\x01\x7F: {:power:}\n"},
                        {kSocial, "btnForum=https://forum.example/\"x\\y\x02z\n"}},
                       {},
                       0},
               folder);
  bool valid = false;
  const check_test::JsonValue json =
      check_test::ParsedJson(check::FormatJson(check::CheckFolder(folder.dir())), &valid);
  ASSERT_TRUE(valid) << check::FormatJson(check::CheckFolder(folder.dir()));
  std::map<std::string, std::string> values;
  for (const auto& file : json["files"].items) {
    for (const auto& setting : file["settings"].items) {
      values[setting["name"].text] = setting["value"].text;
    }
  }
  EXPECT_EQ(values["label for 1500"], "Power\x01\x7F: 1500");
  EXPECT_EQ(values["btnforum"], "https://forum.example/\"x\\y\x02z");
  EXPECT_EQ(json["findings"].items.size(), 0u);
}

TEST(JsonOutput, NamesTheFolderAsWrittenAndWhenItIsProbablyNotTheSettingsFolder) {
  const char* const leaves[] = {"empty", "R\xC3\xA9glages", "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B"};
  for (const char* leaf : leaves) {
    SCOPED_TRACE(check_test::AsciiEscaped(leaf));
    modtest::SettingsFolder parent;
    const std::string folder = check::DisplayText(parent.dir()) + "/" + leaf;
    fs::create_directories(fs::u8path(folder));
    FakeConsole console;
    const int status = check::RunProgram({"--json", folder}, ".", console);
    bool valid = false;
    const check_test::JsonValue json = check_test::ParsedJson(console.out, &valid);
    ASSERT_TRUE(valid) << check_test::AsciiEscaped(console.out);
    EXPECT_EQ(json["folder"].text, folder);
    EXPECT_EQ(json["status"].number, status);
    if (status == 2) {
      // A name outside the code page (Windows): the mods cannot open it.
      EXPECT_NE(json["error"].text.find("the mods cannot open it"), std::string::npos);
    } else {
      ASSERT_EQ(json["findings"].items.size(), 1u) << check_test::AsciiEscaped(console.out);
      const auto& finding = json["findings"].items[0];
      EXPECT_EQ(finding["level"].text, "warning");
      EXPECT_NE(finding["text"].text.find("this is probably not the settings folder"),
                std::string::npos);
      // Every file missing, and the folder.
      EXPECT_EQ(json["warnings"].number,
                static_cast<double>(std::vector<std::string>(MODS_WITH_SETTINGS_NAMES).size() + 1));
    }
    fs::remove_all(fs::u8path(folder));
  }
}

TEST(JsonOutput, EscapesControlCharactersAndKeepsRawBytesValid) {
  check::Report report;
  report.folder = "R\xE9glages\t\"x\"\\";
  report.readable = false;
  report.error = "gone";
  EXPECT_EQ(check::FormatJson(report),
            "{\"folder\":\"R\xC3\xA9glages\\u0009\\\"x\\\"\\\\\",\"status\":2,\"error\":\"gone\","
            "\"files\":[]}\n");
}

}  // namespace
