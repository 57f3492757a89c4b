// How vornik-check shows a settings file's bytes: as the game draws them in the Windows-1252
// code page, in valid UTF-8 for the JSON output, and which bytes count as text saved as UTF-8.
#include <gtest/gtest.h>

#include <string>

#include <modtest/modtest.h>

#include "fixture_folder.h"
#include "output.h"
#include "printable.h"

namespace {

using namespace check_test;

TEST(GameText, ShowsEachByteAsTheCodePageDrawsIt) {
  const struct {
    std::string bytes, shown;
  } cases[] = {
      {"Power", "Power"},
      {"St\xE4rke", "St\xC3\xA4rke"},              // a letter saved as ANSI
      {"St\xC3\xA4rke", "St\xC3\x83\xC2\xA4rke"},  // the same letter saved as UTF-8
      {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},  // the range's edges
      {"\x81\x8D\x8F\x90\x9D", "\\x81\\x8D\\x8F\\x90\\x9D"},  // no character in the code page
      {std::string("a\0b\r\x1F\x7F", 6), "a\\x00b\\x0D\\x1F\\x7F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(check::Printable(c.bytes));
    EXPECT_EQ(check::GameText(c.bytes), c.shown);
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
