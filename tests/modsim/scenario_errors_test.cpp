// Malformed scenarios: each is refused before anything runs, with the file, the line number
// and what was expected there. A run-time failure names its line as well.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner.h"
#include "scenario.h"

namespace {

// One malformed scenario and the error it must produce. Every entry becomes a test of its own, so
// a new refusal is covered by adding an entry to the table.
struct BadCase {
  // A std::string rather than a C string, because the last case holds a NUL byte and passes its
  // length, 11, explicitly so the text isn't cut after the 'a'.
  std::string text;
  // Counted from 1, with comment lines and blank lines included: "# comment\n\ncharacter a\n"
  // fails at 3.
  int line;
  // A fragment of the expected message, not all of it, which is why several entries break off in
  // the middle of a phrase.
  std::string message;
};

// Each text is a whole scenario; good lines come first where the bad one needs them.
const std::vector<BadCase> kCases = {
    {"frobnicate\n", 1, "expected a statement (screen, settings, start, "},
    {"# comment\n\ncharacter a\n", 3, "expected the option 'id='"},
    {"character a id=x\n", 1, "expected a 32-bit whole number for 'id=', got 'x'"},
    {"character a id=99999999999\n", 1, "expected a 32-bit whole number for 'id='"},
    {"character a id=1 bogus=2\n", 1, "'character' has no option 'bogus='"},
    {"character a id=1 id=2\n", 1, "the option 'id=' is given twice"},
    {"character a id=1\ncharacter a id=2\n", 2, "the name 'a' is already declared"},
    {"character a id=1\nnameplate ghost at=0,0,0\n", 2,
     "expected a character declared on an earlier line for word 1, got 'ghost'"},
    {"character a id=1\nnameplate a at=1,2\n", 2, "expected X,Y,Z (numbers from -100000"},
    {"character a id=1\nnameplate a at=0,0,1e30\n", 2, "expected X,Y,Z (numbers from -100000"},
    {"character a id=1\nnameplate a\n", 2, "expected the option 'at='"},
    {"character a id=1\nitem-icon a at=1,2\n", 2,
     "expected an icon declared on an earlier line for word 1, got 'a'"},
    {"cooldown c first=1 second=soon\n", 1, "expected a number for 'second=', got 'soon'"},
    {"form f name=frmX at=1,2\n", 1, "expected both 'at=' and 'size=' (or neither)"},
    {"form f name=frmX at=1,2 size=3\n", 1, "expected WxH (e.g. 800x600, each from "},
    {"element e name=labX at=1,2 size=3x4\n", 1, "expected 'form=' with 'at='"},
    {"icon i item=1 parts=1,two\n", 1, "expected whole numbers separated by commas for 'parts='"},
    {"screen 800\n", 1, "for word 1, got '800'"},
    {"screen 0x600\n", 1, "expected a screen from 1x1 to 8192x8192, got '0x600'"},
    {"screen 9000x600\n", 1, "expected a screen from 1x1 to 8192x8192"},
    {"start clock teleport\n", 1, "expected a mod (clock, enemy, power, social, cooldown, "},
    {"start\n", 1, "expected 1 or more word(s) after 'start', got 0"},
    {"start clock\nstart clock\n", 2, "the mod 'clock' is already started"},
    {"stop clock\n", 1, "expected a started mod, got 'clock'"},
    {"settings itemlv \"x=1\"\n", 1, "expected a mod with a settings file"},
    {"call clock\n", 1, "expected a mod made with scripts/new-mod ("},
    {"call\n", 1, "expected 1 word(s) after 'call', got 0"},
    {"start enemy\nsettings enemy \"maps=Arena\"\n", 2,
     "settings of 'enemy' must come before it is started"},
    {"settings enemy maps=Arena\n", 1, "'settings' has no option 'maps='"},
    {"server-time \"[02-23 14:05:33:1]\n", 1, "expected a closing '\"' before the end of the line"},
    {"note \"a \\q b\"\n", 1, "expected '\\\"' or '\\\\' after a backslash inside quotes"},
    {"png\n", 1, "expected 1 word(s) after 'png', got 0"},
    {"render now\n", 1, "expected 0 word(s) after 'render', got 1"},
    {"ticks 1.5\n", 1, "expected a 32-bit whole number for word 1, got '1.5'"},
    {std::string("note \"a\0b\"\n", 11), 1, "expected text, got a NUL byte"},
};

// Holds no state; it only carries the table entry, so each case parses into a fresh scenario and
// error.
class ScenarioErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScenarioErrorTest, NamesFileLineAndWhatWasExpected) {
  const BadCase& bad = GetParam();
  const std::string& text = bad.text;
  modsim::Scenario scenario;
  modsim::ParseError error;
  // Fatal on purpose: if the text were accepted, there would be no error for the checks below to
  // examine.
  ASSERT_FALSE(modsim::ParseScenario("bad.scn", text, &scenario, &error)) << text;
  EXPECT_EQ(error.file, "bad.scn");
  EXPECT_EQ(error.line, bad.line) << error.Describe();
  EXPECT_NE(error.message.find(bad.message), std::string::npos) << error.Describe();
  EXPECT_EQ(error.Describe().rfind("bad.scn:" + std::to_string(bad.line) + ": ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Lines, ScenarioErrorTest, ::testing::ValuesIn(kCases));

// The accepting counterpart of the table: quotes, escapes, hexadecimal numbers and '#' in valid
// positions.
TEST(ScenarioTest, QuotedOptionValuesAndCommentsParse) {
  modsim::Scenario scenario;
  modsim::ParseError error;
  ASSERT_TRUE(modsim::ParseScenario("good.scn",
                                    "character a id=0x10 name=\"Grey \\\"Wolf\\\"\"  # a comment\n"
                                    "settings enemy \"maps = A # not a comment\"\n",
                                    &scenario, &error))
      << error.Describe();
  // Fatal because the checks below index into the list; the trailing comment must not have become
  // a statement.
  ASSERT_EQ(scenario.statements.size(), 2u);
  // Hexadecimal is accepted for whole numbers, so 0x10 reads as 16.
  EXPECT_EQ(scenario.statements[0].Int("id"), 16);
  EXPECT_EQ(scenario.statements[0].Text("name"), "Grey \"Wolf\"");
  // The source keeps the statement as written, backslashes included, whereas Text() gives the
  // unescaped value; the comment and the two spaces before it are dropped.
  EXPECT_EQ(scenario.statements[0].source, "character a id=0x10 name=\"Grey \\\"Wolf\\\"\"");
  // Words are indexed from 0 after the keyword, so 1 is the quoted text. Inside quotes a '#'
  // starts no comment and spaces don't split the word.
  EXPECT_EQ(scenario.statements[1].words[1], "maps = A # not a comment");
}

// The text is well formed, so parsing succeeds and the failure can only come from running it.
TEST(ScenarioTest, AModThatCannotBeLoadedFailsAtItsLine) {
  modsim::Scenario scenario;
  modsim::ParseError error;
  ASSERT_TRUE(modsim::ParseScenario("run.scn", "note \"first\"\nstart clock\n", &scenario, &error));
  modsim::RunOptions options;
  // A folder that doesn't exist, so loading the mod is what fails.
  options.mods_dir = modsim::ExecutableDir() + "/no-such-folder";
  options.font_file = modsim::ExecutableDir() + "/modsim-font.ttf";
  std::ostringstream log;
  const modsim::RunResult result = modsim::RunScenario(scenario, options, log);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error.line, 2);
  EXPECT_NE(result.error.message.find("cannot load mod 'clock'"), std::string::npos)
      << result.error.Describe();
}

// No mod is started here, so the font path is the only thing set up to fail; the failure must come
// back in the result instead of ending the test program.
TEST(ScenarioTest, AMissingFontIsReportedNotCrashed) {
  modsim::Scenario scenario;
  modsim::ParseError error;
  ASSERT_TRUE(modsim::ParseScenario("run.scn", "frame\n", &scenario, &error));
  modsim::RunOptions options;
  options.font_file = modsim::ExecutableDir() + "/no-such-font.ttf";
  std::ostringstream log;
  const modsim::RunResult result = modsim::RunScenario(scenario, options, log);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.message.find("cannot read the font"), std::string::npos);
}

}  // namespace
