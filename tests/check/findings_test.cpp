// vornik-check on small settings folders: the findings it must print, its exit status, its
// output forms, and no false alarm on the package's own example settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <modtest/modtest.h>

#include "checks.h"
#include "command_line.h"
#include "fake_console.h"
#include "fixture_folder.h"
#include "list_advice.h"
#include "mod_list.h"
#include "other_files.h"
#include "output.h"
#include "program.h"

namespace {

using namespace check_test;

std::string Describe(const check::Report& report) {
  return check::FormatText(report);
}

// The result is a reference into the report passed in, so that report must outlive it. A mod with
// no entry throws, which ends the calling test as a failure naming the mod.
const check::FileReport& FileOf(const check::Report& report, const std::string& mod) {
  for (const check::FileReport& file : report.files) {
    if (file.mod == mod) return file;
  }
  throw std::runtime_error("no report for " + mod);
}

// Walks the text one sequence at a time: the lead byte gives the length, then the bytes after it
// are checked. C3 A4 passes as one sequence of two, while a lone E4 from an ANSI file fails. Lead
// bytes 80 to C1 and F5 to FF get length 0. An empty text is valid.
bool IsValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // Both halves matter: with length 0 the index would stop moving and the loop would not end,
    // and a sequence cut off by the end of the text would be read past it.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      // A byte inside a sequence has 10 as its top two bits, so masking with C0 must leave 80; A4
      // does, 41 leaves 40.
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

class FindingsTest : public testing::TestWithParam<Fixture> {};

TEST_P(FindingsTest, PrintsEveryExpectedFindingAndNoOtherWarning) {
  const Fixture& fixture = GetParam();
  modtest::SettingsFolder folder;
  WriteFixture(fixture, folder);
  const check::Report report = check::CheckFolder(folder.dir());
  SCOPED_TRACE(Describe(report));

  // Counts the warnings the fixture lists, to hold against the report's own total below. Finding
  // the listed ones alone would let an extra false alarm through.
  std::size_t expected_warnings = 0;
  for (const Expected& expected : fixture.findings) {
    if (expected.level == kWarning) ++expected_warnings;
    bool found = false;
    for (const check::Finding& f : FileOf(report, expected.mod).findings) {
      // Level, line, text and advice must match in one and the same finding, so the right advice
      // printed under a different finding does not count.
      found = found || (f.level == expected.level && f.line == expected.line &&
                        f.text.find(expected.text) != std::string::npos &&
                        f.text.find(expected.advice) != std::string::npos);
    }
    EXPECT_TRUE(found) << expected.mod << " line " << expected.line << ": " << expected.text
                       << " ... " << expected.advice;
  }
  // A joined run counts once: ARunOfLikeWarningsIsOneWarning has 1000 bad lines but lists two
  // warnings, and the total must be 2. Notes are left out of this total, so a note the fixture
  // does not list does not fail the test.
  EXPECT_EQ(report.Count(kWarning), expected_warnings);
  EXPECT_EQ(check::ExitStatus(report), fixture.status);

  // The words are plain ASCII; a file's own bytes 0x80 and above show as the game draws
  // them, in UTF-8. No control byte reaches the output.
  bool files_are_ascii = true;
  // Only the fixture's own files decide this. The cast is needed because char may be signed, and
  // E4 would then be negative and pass as below 80. UTF-16 without a mark, made from ASCII text,
  // still counts as ASCII here, since its added bytes are 00.
  for (const auto& [mod, bytes] : fixture.files) {
    for (char c : bytes) files_are_ascii = files_are_ascii && static_cast<unsigned char>(c) < 0x80;
  }
  for (const std::string& output : {check::FormatText(report), check::FormatJson(report)}) {
    EXPECT_TRUE(IsValidUtf8(output)) << output;
    for (char c : output) {
      const auto byte = static_cast<unsigned char>(c);
      // The line feed is the one control byte let through; a tab, a CR or 7F fails. This is an
      // ASSERT so that a bad output stops at its first bad byte, and the plus sign makes the byte
      // print as a number.
      ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "control byte " << +byte;
      if (files_are_ascii) {
        ASSERT_LT(byte, 0x80) << "not plain ASCII: " << output;
      }
    }
  }
}

// The fixture's name becomes part of the test's name, so a new fixture needs a name no other has,
// made of characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Folders, FindingsTest, testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads in binary so that the line ends arrive as they are in the package. A file that does not
// open is reported as a failure and gives an empty string; ASSERT cannot be used in a function
// that returns a value.
std::string ReadPackageFile(const std::string& mod) {
  std::ifstream in(std::string(PACKAGE_SETTINGS_DIR) + "/" + mod + ".cfg", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << mod;
  return bytes.str();
}

TEST(PackageSettings, GiveNoWarningAndExitStatusZero) {
  modtest::SettingsFolder folder;
  // The macro's names come without the "vornik.mod." prefix, which is added both for reading the
  // package file and for writing it.
  for (const std::string& name : std::vector<std::string>(MODS_WITH_SETTINGS_NAMES)) {
    folder.Write("vornik.mod." + name, ReadPackageFile("vornik.mod." + name));
  }
  const check::Report report = check::CheckFolder(folder.dir());
  SCOPED_TRACE(Describe(report));
  EXPECT_EQ(report.Count(kWarning), 0u);
  EXPECT_EQ(check::ExitStatus(report), 0);
  // The absence of warnings is not enough: each file in the report must also have been read.
  for (const check::FileReport& file : report.files) EXPECT_EQ(file.state, check::FileState::kRead);
}

// The controls and example names the advice knows are the package's own: the example social
// file binds exactly those controls, and the example enemy file names exactly those maps.
TEST(PackageSettings, NameTheControlsAndExampleMapsTheAdviceKnows) {
  std::vector<std::string> bound;
  std::istringstream social(ReadPackageFile(kSocial));
  for (std::string line; std::getline(social, line);) {
    if (line.compare(0, 3, "btn") == 0) bound.push_back(line.substr(0, line.find(' ')));
  }
  // Compares order as well as names, so reordering the example file or the known controls on one
  // side alone breaks this.
  EXPECT_EQ(bound, check::KnownControls());
  const std::string enemy = ReadPackageFile(kEnemy);
  const std::vector<std::string> examples = check::ExampleNames(kEnemy, "maps");
  // Must stop the test on failure, because the next check indexes both names.
  ASSERT_EQ(examples.size(), 2u);
  // The line must stand commented out, with a line feed straight after the second name; blanks
  // after the comma or a CR at the end would not match.
  EXPECT_NE(enemy.find("// maps=" + examples[0] + "," + examples[1] + "\n"), std::string::npos)
      << enemy;
}

// A run of notes with the same words is one note with its line range, in the text and the JSON.
TEST(Output, JoinsARunOfCommentLinesIntoOneNote) {
  modtest::SettingsFolder folder;
  // Only the files of this nameless fixture are used by WriteFixture; its empty findings and
  // status 0 are not checked here.
  WriteFixture(Fixture{"", {{kEnemy, Repeated("// a comment\n", 1000) + "maps=Arena\n"}}, {}, 0},
               folder);
  const check::Report report = check::CheckFolder(folder.dir());
  const check::FileReport& enemy = FileOf(report, kEnemy);
  ASSERT_EQ(enemy.findings.size(), 1u) << Describe(report);
  EXPECT_EQ(enemy.findings[0].kind, check::FindingKind::kComment);
  EXPECT_EQ(enemy.findings[0].last_line, 1000u);
  EXPECT_NE(check::FormatText(report).find("lines 1-1000: a comment: skipped"), std::string::npos);
  EXPECT_NE(check::FormatJson(report).find("\"kind\":\"comment\",\"line\":1,\"last_line\":1000"),
            std::string::npos);
}

// The JSON carries what --fix would write for a finding.
// Past the most findings of one kind a report keeps, the rest are one finding with their count
// and line range, which --fix says it left.
TEST(Output, FindingsPastTheMostOfAKindAreCounted) {
  const std::size_t most = check::FileReport::kMostFindingsOfAKind;
  std::string text = "maps=Arena\n";
  for (std::size_t i = 0; i < most + 100; ++i) text += "speed" + std::to_string(i) + "=3\n";
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, text}}, {}, 0}, folder);
  const check::Report report = check::CheckFolder(folder.dir());
  std::size_t unknown = 0;
  const check::Finding* counted = nullptr;
  for (const check::Finding& f : FileOf(report, kEnemy).findings) {
    if (f.kind != check::FindingKind::kUnknownKey) continue;
    ++unknown;
    if (f.text.find("100 more lines with unknown-key findings") != std::string::npos) counted = &f;
  }
  // The finding that sums up the rest has the unknown-key kind too, hence one more than the limit.
  EXPECT_EQ(unknown, most + 1);
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->level, check::Level::kWarning);
  EXPECT_EQ(counted->line, most + 2);
  EXPECT_EQ(counted->last_line, most + 101);
  // A reason in this field is what makes --fix report these lines as left.
  EXPECT_FALSE(counted->left.empty());
}

TEST(Output, JsonNamesTheLineAFixWrites) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nwarning_x: 100\n"}}, {}, 0}, folder);
  const std::string json = check::FormatJson(check::CheckFolder(folder.dir()));
  // The searches depend on the order of the JSON fields, and the closing brace in the second means
  // that "fixed" must come last in its object.
  EXPECT_NE(json.find("\"kind\":\"no-separator\",\"line\":2,"), std::string::npos) << json;
  EXPECT_NE(json.find("\"fix\":\"replace-line\",\"fixed\":\"warning_x=100\"}"), std::string::npos)
      << json;
}

// Notepad's "Unicode" and WordPad's rich text: the one warning tells all, the values read
// from the file's bytes are not shown.
TEST(Output, ShowsNoValuesOfAFileSavedAsUtf16OrRichText) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"",
                       {{kPower, Utf16("\xFF\xFE", "PWR {:power:}\r\n", false)},
                        {kSocial, Utf16("\xFF\xFE", "btnForum=https://f.example/\r\n", false)},
                        {kClock, "{\\rtf1\\ansi\\f0\\pard %H:%M\\par\r\n}\r\n"}},
                       {},
                       0},
               folder);
  const std::string text = check::FormatText(check::CheckFolder(folder.dir()));
  // Utf16 puts a 00 after each character, so a value shown raw would carry escaped zero bytes,
  // "P\x00W\x00" for the start of the label.
  EXPECT_EQ(text.find("\\x00"), std::string::npos) << text;
  EXPECT_EQ(text.find("P\\x"), std::string::npos) << text;
  // These four bytes are the UTF-8 form of the characters FF and FE, which is how the mark would
  // look if the bytes were taken as ANSI text.
  EXPECT_EQ(text.find("\xC3\xBF\xC3\xBE"), std::string::npos)
      << text;  // the mark, as the game draws it
  EXPECT_EQ(text.find("= {\\rtf1"), std::string::npos) << text;
  EXPECT_NE(text.find("(settings not readable as the file is saved: see the warning)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("saved as Unicode (UTF-16 LE, with its byte-order mark)"), std::string::npos);
}

// The report, the usage and the words under the example folder's report wrap at the
// console's width, less one column, and never inside a word; in a pipe at 96 characters.
TEST(Output, WrapsAtTheConsolesWidth) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"",
                       {{kEnemy, "maps=Arena\nenemy_color=#FF000080\nwarning_x=99999999999\n"},
                        {kPower, "Power of this very strong character: {:power:}\n"}},
                       {},
                       0},
               folder);
  // A folder with long lines to wrap, the default folder, the usage text and an unknown option:
  // four different kinds of output, all held to the same limits.
  const std::vector<std::vector<std::string>> command_lines = {
      {folder.dir()}, {}, {"--help"}, {"--no-such-option"}};
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(arguments.empty() ? "(the folder next to the program)" : arguments[0]);
    std::string unwrapped;
    // 0 stands for output that goes to a pipe, and comes first, so its words are the ones the
    // other widths are compared with.
    for (const std::size_t columns : {0, 80, 100, 132}) {
      SCOPED_TRACE(columns);
      check_test::FakeConsole console;
      console.columns = columns;
      check::RunProgram(arguments, folder.dir(), console);
      const std::size_t longest = columns == 0 ? 96 : columns - 1;
      std::size_t widest = 0;
      for (std::size_t begin = 0; begin < console.all.size();) {
        std::size_t end = console.all.find('\n', begin);
        if (end == std::string::npos) end = console.all.size();
        // The first line names the folder, which is not wrapped: a long path is one word.
        if (console.all.compare(begin, 30, "vornik-check: settings folder ") != 0) {
          // The 30 in the condition above is the length of the prefix it compares, its last blank
          // included; change both together.
          widest = std::max(widest, end - begin);
        }
        begin = end + 1;
      }
      EXPECT_LE(widest, longest) << console.all;
      // The lower bound catches text wrapped too early. At 80 columns the widest line must have 68
      // to 79 characters, and in a pipe 85 to 96.
      EXPECT_GT(widest, longest - 12) << console.all;
      // The same words at every width: no word is broken.
      std::istringstream in(console.all);
      // Reading by words drops blanks and line breaks alike, so only a word split in two, lost or
      // added changes the joined text.
      std::string words, word;
      while (in >> word) words += word + " ";
      if (unwrapped.empty()) unwrapped = words;
      EXPECT_EQ(words, unwrapped);
    }
  }
  // The width is kept outside the console object and the last run had 132 columns, so it is set
  // back for later tests that search FormatText's output.
  check::SetReportWidth(0);
}

TEST(Folder, ThatCannotBeReadGivesStatusTwo) {
  modtest::SettingsFolder parent;
  // The parent folder is made for this test, and the name below it is never created.
  const check::Report report = check::CheckFolder(parent.dir() + "/no such folder");
  EXPECT_FALSE(report.readable);
  EXPECT_EQ(check::ExitStatus(report), 2);
  EXPECT_NE(check::FormatText(report).find("cannot be read"), std::string::npos);
  EXPECT_NE(check::FormatJson(report).find("\"status\":2"), std::string::npos);
}

TEST(Output, ShowsValuesWithTheirOriginInTextAndJson) {
  modtest::SettingsFolder folder;
  WriteFixture(Fixture{"", {{kEnemy, "maps=Arena\nwarning_x=7\n"}}, {}, 0}, folder);
  const check::Report report = check::CheckFolder(folder.dir());
  const std::string text = check::FormatText(report);
  // The blanks are part of the searched text, so this also pins the column layout; a change of
  // column widths must be made here too.
  EXPECT_NE(text.find("warning_x      = 7                       vornik.mod.enemy.cfg:2"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("warning_y      = 32                      built-in default"),
            std::string::npos)
      << text;
  const std::string json = check::FormatJson(report);
  EXPECT_NE(json.find("{\"name\":\"warning_x\",\"value\":\"7\",\"line\":2,\"origin\":\"file\"}"),
            std::string::npos)
      << json;
  // The file does not set warning_y, so it has no line to name: the JSON gives null there, not 0
  // or a quoted word.
  EXPECT_NE(
      json.find("{\"name\":\"warning_y\",\"value\":\"32\",\"line\":null,\"origin\":\"default\"}"),
      std::string::npos)
      << json;
}

TEST(CommandLine, Forms) {
  // Rows with error true are a --preview without its file name, a second folder and an unknown
  // option.
  const struct {
    std::vector<std::string> arguments;
    bool json;
    std::string preview, folder;
    bool error;
  } cases[] = {
      {{}, false, "", "", false},
      {{"C:\\games\\settings"}, false, "", "C:\\games\\settings", false},
      {{"--json", "dir"}, true, "", "dir", false},
      {{"--preview", "out.png"}, false, "out.png", "", false},
      {{"--preview", "out.png", "dir"}, false, "out.png", "dir", false},
      {{"--preview"}, false, "", "", true},
      {{"a", "b"}, false, "", "a", true},
      {{"--colour"}, false, "", "", true},
  };
  for (const auto& c : cases) {
    const check::Options options = check::ParseCommandLine(c.arguments);
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(!options.error.empty(), c.error);
    // After an error the other options are not compared, so the values in those rows have no
    // effect.
    if (c.error) continue;
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.preview_png, c.preview);
    EXPECT_EQ(options.folder, c.folder);
  }
}

}  // namespace
