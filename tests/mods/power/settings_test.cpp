// mod_power's settings file through the real path: the file written into the settings folder,
// the built mod started on it in the simulated host, the label read off the host's text
// drawing. The template itself is also read from the same file by the mod's own reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "label_template.h"
#include "power_fixture.h"

namespace {

using namespace std::string_literals;
using power_test::kModName;

// One settings file with two expectations: the template the reader returns, and the text drawn
// once `power` is put into it.
struct SettingsCase {
  const char* name;
  std::optional<std::string> file;  // none: no settings file
  std::int32_t power;
  // A printf format: the first placeholder becomes %d and the user's own percent signs are
  // doubled, so "{:power:}%" gives "%d%%".
  std::string label_template;
  std::string label;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// object's raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) {
  *out << c.name;
}

// Has to stand before kCases, which copies it during initialisation; within one file, such objects
// are initialised in order of definition.
const std::string kMegabyteOfSigns(1 << 20, '%');

// In CutAt31Characters the words before the number take 25 characters, so only six digits of
// 123456789 fit. In the megabyte case 1<<20 signs double to 2<<20 in the template, and the label
// keeps 31 single signs. The byte order mark's literal is split before "1500" because a hex escape
// would otherwise swallow the digits.
const SettingsCase kCases[] = {
    {"NoFile", std::nullopt, 1500, "%d", "1500"},
    {"Words", "Power: {:power:}\n", 1500, "Power: %d", "Power: 1500"},
    {"TrimmedSpacesAndTab", "  [{:power:}]\t\n", 1500, "[%d]", "[1500]"},
    {"PercentAfter", "{:power:}%\n", 1500, "%d%%", "1500%"},
    {"UsersConversionIsText", "%d {:power:}\n", 1500, "%%d %d", "%d 1500"},
    {"OnlyFirstPlaceholder", "{:power:} / {:power:}\n", 1500, "%d / {:power:}", "1500 / {:power:}"},
    {"PlaceholderIsCaseSensitive", "{:POWER:}\n", 1500, "{:POWER:}", "{:POWER:}"},
    {"NoPlaceholder", "Strong\n", 1500, "Strong", "Strong"},
    {"EmptyLine", "\n", 1500, "", ""},
    {"OnlyBlanks", " \t \t\n", 1500, "", ""},
    {"EmptyFile", "", 1500, "", ""},
    {"NegativeWithDefault", std::nullopt, -3, "%d", "-3"},
    {"OnlyTheFirstLineCounts", "\n{:power:}\n", 1500, "", ""},
    {"FirstLineWithoutLineEnd", "P={:power:}", 1500, "P=%d", "P=1500"},
    {"CrLfEndsTheLine", "P={:power:} \r\nsecond\r\n", 1500, "P=%d", "P=1500"},
    {"CutAt31Characters", "Power of this character: {:power:}!\n", 123456789,
     "Power of this character: %d!", "Power of this character: 123456"},
    {"ByteOrderMarkIsKept", "\xEF\xBB\xBF{:power:}\n", 1500, "\xEF\xBB\xBF%d",
     "\xEF\xBB\xBF"
     "1500"},
    {"CtrlZEndsTheFirstLine", "P {:power:}\x1A tail\n", 1500, "P %d", "P 1500"},
    {"CtrlZEndsTheFile", "{:power:}\x1A", 1500, "%d", "1500"},
    {"PrintfConversionsAreText", "%s%n%x {:power:}\n", 7, "%%s%%n%%x %d", "%s%n%x 7"},
    {"MegabyteOfPercentSigns", kMegabyteOfSigns + "{:power:}\n", 1500,
     std::string(2 << 20, '%') + "%d", std::string(31, '%')},
};

class PowerSettingsTest : public power_test::PowerTest,
                          public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(PowerSettingsTest, FirstLineGivesTemplateAndLabel) {
  const SettingsCase& c = GetParam();
  // No file and an empty file are different cases: the first falls back to "%d", the second gives
  // an empty template.
  if (c.file) {
    StartWithSettings(*c.file);
  } else {
    StartWithoutSettings();
  }
  EXPECT_EQ(power_mod::ReadLabelTemplate(settings_.SettingsPath(kModName).c_str()),
            c.label_template);

  void* player = hostsim::NewCharacter(power_test::PlainPlayer(77));
  power_test::SendPower(77, c.power, 0xFF112233);
  const std::vector<hostsim::Event> labels = power_test::DrawLabels(player);
  // Holds for empty templates too: the label is still drawn once, with empty text.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, c.label);
  EXPECT_EQ(labels[0].Word(3), 0xFF112233u);
}

INSTANTIATE_TEST_SUITE_P(FirstLines, PowerSettingsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) {
                           // The names become part of the test names, so they must be unique and
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

class PowerPathTest : public power_test::PowerTest {};

// A settings path longer than 259 characters is cut to 259 and the cut path is opened.
TEST_F(PowerPathTest, LongSettingsPathIsCutTo259Characters) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  const std::string suffix = "\\vornik.mod.power.cfg";
  // Makes the full path 263 characters: directory, one separator, leaf and the 21 of the suffix. A
  // directory of 41 characters gets a leaf of 200. The subtraction is unsigned, so the directory
  // must not exceed 241 characters.
  const std::size_t leaf_length = 263 - settings_.dir().size() - 1 - suffix.size();
  const std::string dir = settings_.dir() + separator + std::string(leaf_length, 'p');
  const std::string full_path = dir + suffix;
  ASSERT_EQ(full_path.size(), 263u);
  // Cutting 263 to 259 drops exactly ".cfg", so the path ends in a backslash and the 16 characters
  // of the mod's name.
  const std::string cut_path = full_path.substr(0, 259);
  ASSERT_EQ(cut_path.substr(cut_path.size() - 17), "\\vornik.mod.power");

#ifdef _WIN32
  std::filesystem::create_directory(dir);  // the cut path names a file inside it
#endif
  // Outside Windows the backslash is an ordinary filename character, so the file sits directly in
  // the settings folder and needs no directory of its own.
  std::FILE* file = std::fopen(cut_path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << cut_path;
  std::fputs("cut {:power:}\n", file);
  std::fclose(file);

  // Calls StartMod directly because the fixture's helpers would pass the short folder instead of
  // `dir`.
  StartMod("power", dir);
  void* player = hostsim::NewCharacter(power_test::PlainPlayer(5));
  power_test::SendPower(5, 42);
  EXPECT_EQ(power_test::LabelText(player), "cut 42");
}

}  // namespace
