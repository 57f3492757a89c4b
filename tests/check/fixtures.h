// Small settings folders with the mistakes players make, and what vornik-check must say.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clock_settings.h"
#include "enemy_settings.h"
#include "label_template.h"
#include "link_table.h"
#include "report.h"

namespace check_test {

// The mods' names, from their own headers.
inline constexpr const char* kClock = clock_mod::kModName;
inline constexpr const char* kEnemy = enemy::kModName;
inline constexpr const char* kPower = power_mod::kModName;
inline constexpr const char* kSocial = social_mod::kModName;

struct Expected {
  const char* mod;
  check::Level level;
  std::size_t line;         // 0: about the file
  // Written in UTF-8 even where the file is read as ANSI. In LabelSavedAsUtf8 one letter is the
  // bytes C3 A4; code page 1252 makes two characters of them, which are C3 83 and C2 A4 in UTF-8,
  // hence the longer escapes in the expected text. Cut labels end at 31 characters: "Power of this
  // very strong chara" is exactly that long, and so is "1500 points of fighting power, " with its
  // last blank, so that blank must stay.
  const char* text;         // a part of the finding's text: what the mod does with the line
  // The numbers in the advice can be worked out from the rows. Labels keep 11 of their 31
  // characters for the number, which leaves 20 for the text: "Power of this character: " and "!"
  // make 26, so 6 must go, and a text of 37 must lose 17. Positions allow for a warning 32 pixels
  // wide and high: 3840 - 32 = 3808 and 2160 - 32 = 2128 are the last that fit, and y = 2150 puts
  // 2150 + 32 - 2160 = 22 pixels off the screen.
  const char* advice = "";  // a part of the same finding: what to write instead
};

// A value the player meant by a fixture's file, as the report shows it: what a line --fix
// writes must read as.
struct Meant {
  const char* mod;
  const char* setting;  // "warning_x", "label"
  const char* value;    // "1820", "Power: {:power:}"
};

struct Fixture {
  const char* name;
  std::vector<std::pair<const char*, std::string>> files;  // mod name, bytes of its file
  std::vector<Expected> findings;
  int status;
  // What the player meant by the lines --fix changes (a key set on two lines has two); a line
  // whose meaning has more than one reading is named with the value of one reading, which --fix
  // must not write on a guess.
  std::vector<Meant> meant = {};
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Fixture. Without it a failing case would be shown as a dump of the object instead of by its
// name.
inline void PrintTo(const Fixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

using check::Level;
// Short names that keep the rows readable. In the table a warning goes with a setting that does
// not do what it seems to say, such as "on", which reads as off.
constexpr Level kWarning = Level::kWarning;
// Notes do not raise the status: CtrlZAtTheVeryEnd expects one and still ends with 0, since
// nothing after the Ctrl-Z is lost.
constexpr Level kNote = Level::kNote;

// A file's bytes that stand for no file at all.
inline const std::string kNoFile("\0no file", 8);

// Files the fixtures do not name are written as in this clean set, so that each fixture shows
// its own findings only.
inline const std::vector<std::pair<const char*, std::string>> kCleanFiles = {
    {kClock, "%H:%M:%S\n"},
    {kEnemy, "maps=Arena\n"},
    {kPower, "Power: {:power:}\n"},
    {kSocial, "forum=https://forum.example/\n"},
};

// `text` (ASCII) as UTF-16, after the byte-order mark `mark` ("" for none).
inline std::string Utf16(const std::string& mark, const std::string& text, bool big_endian) {
  std::string bytes = mark;
  for (char c : text) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

inline std::string Repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

inline const std::vector<Fixture> kFixtures = {
    {"Clean", {}, {}, 0},
    // One note for the run, so that the warning after it stays in sight.
    {"ARunOfCommentLinesIsOneNote",
     {{kEnemy, Repeated("// a comment\n", 1000) + "maps=Arena\nwarning_x=12px\n"}},
     {{kEnemy, kNote, 1, "a comment"}, {kEnemy, kWarning, 1002, "warning_x becomes 0"}},
     1,
     {{kEnemy, "warning_x", "12"}}},
    // Like warnings with the same fix on lines that follow each other: one warning a run, and
    // --fix gives each line of it the fix.
    {"ARunOfLikeWarningsIsOneWarning",
     {{kEnemy, "maps=Arena\n" + Repeated("warning_x=12px\n", 1000)}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"12px\""},
      {kEnemy, kWarning, 3, "warning_x is set again: this line overrides the line before"}},
     1,
     {{kEnemy, "warning_x", "12"}}},
    {"CapitalLetterInKey",
     {{kEnemy, "maps=Arena\nColored_Name=false\n"}},
     {{kEnemy, kWarning, 2, "keys are lower case: colored_name="}},
     1,
     {{kEnemy, "colored_name", "false"}}},
    {"SixHexDigitColour",
     {{kEnemy, "maps=Arena\nenemy_color=FF0000\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00FF0000, which has alpha 00",
       "write enemy_color=FFFF0000"}},
     1,
     {{kEnemy, "enemy_color", "FFFF0000"}}},
    {"SwitchThatLooksOn",
     {{kEnemy, "maps=Arena\ncolored_name=on\nwarning_show=True1\n"}},
     {{kEnemy, kWarning, 2, "\"on\" reads as off"},
      {kEnemy, kWarning, 3, "\"True1\" reads as off"}},
     1},
    {"BlankInsideAMapName",
     {{kEnemy, "maps = Red Valley, Arena\n"}},
     {{kEnemy, kWarning, 1, "inside \"Red Valley\": it reads as \"RedValley\""}},
     1},
    {"EmptyMaps",
     {{kEnemy, "maps=\n"}},
     {{kEnemy, kWarning, 1, "an empty maps= is skipped"},
      {kEnemy, kWarning, 1, "mod_enemy does nothing on any map"}},
     1},
    {"NumbersThatDoNotParseOrLandOffScreen",
     {{kEnemy, "maps=Arena\nwarning_x=12px\nwarning_y=5000\n"}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"12px\" is not a plain number",
       "write warning_x=12"},
      {kEnemy, kWarning, 3, "drawn at y = 5000, past the bottom edge of a 3840x2160 screen",
       "write a number up to 2128"}},
     1,
     {{kEnemy, "warning_x", "12"}, {kEnemy, "warning_y", "2128"}}},
    // The picture exactly touching the right and the bottom edge is whole on the screen.
    {"WarningPictureTouchingTheEdges",
     {{kEnemy, "maps=Arena\nwarning_x=3808\nwarning_y=2128\n"}},
     {},
     0},
    {"WarningPictureOnePixelPastTheEdge",
     {{kEnemy, "maps=Arena\nwarning_x=3809\n"}},
     {{kEnemy, kWarning, 2, "its right 1 pixels are off", "write a number up to 3808"}},
     1,
     {{kEnemy, "warning_x", "3808"}}},
    // A ":" or a blank where the "=" goes: the advice replaces it, keeping the value.
    {"ColonOrBlankForEquals",
     {{kEnemy, "maps=Arena\nwarning_x: 100\nwarning_y 50\n"}},
     {{kEnemy, kWarning, 2, "no \"=\" in \"warning_x:100\"", "write warning_x=100"},
      {kEnemy, kWarning, 3, "no \"=\" in \"warning_y50\"", "write warning_y=50"}},
     1,
     {{kEnemy, "warning_x", "100"}, {kEnemy, "warning_y", "50"}}},
    // A colour of seven digits reads as nearly see-through; every colour is also named.
    {"ColourOfSevenDigits",
     {{kEnemy, "maps=Arena\nenemy_color=FFF0000\nfriend_color=FF0000FF\n"}},
     {{kEnemy, kWarning, 2,
       "\"FFF0000\" has 7 digits: enemy_color becomes 0FFF0000 (nearly "
       "see-through red)",
       "write enemy_color=FFFF0000"}},
     1,
     {{kEnemy, "enemy_color", "FFFF0000"}}},
    // ";" and "#" start no comment in a key=value file: the advice names the marker that does.
    {"SemicolonOrHashBeforeAKey",
     {{kEnemy, "maps=Arena\n;warning_show=false\n#colored_name = no\n"}},
     {{kEnemy, kWarning, 2, "a \";\" starts no comment in this file, only \"//\" does",
       "write //warning_show=false"},
      {kEnemy, kWarning, 3, "a \"#\" starts no comment", "write //colored_name=no"}},
     1},
    // The nearest key is named up to a third of the name's length in slips, and not past it.
    {"UnknownKeyAtTheNearestKeyLimit",
     {{kEnemy, "maps=Arena\nwxxxing_x=5\n"}},
     {{kEnemy, kWarning, 2, "unknown key \"wxxxing_x\"", "write warning_x=5"}},
     1,
     {{kEnemy, "warning_x", "5"}}},
    {"UnknownKeyJustPastTheNearestKeyLimit",
     {{kEnemy, "maps=Arena\nwxxxxng_x=5\n"}},
     {{kEnemy, kWarning, 2, "unknown key \"wxxxxng_x\"", "the keys are main_cha,"}},
     1},
    // A binding written with ":" or a blank for its "=".
    {"SocialNameAndLinkWithoutEquals",
     {{kSocial,
       "btnHomePage: https://home.example/\nbtnForum https://forum.example/\nplain text\n"}},
     {{kSocial, kWarning, 1, "no \"=\" between the name \"btnHomePage\" and the link",
       "write btnHomePage=https://home.example/"},
      {kSocial, kNote, 2, "no \"=\": the line is ignored; to bind \"btnForum\"",
       "write btnForum=https://forum.example/"},
      {kSocial, kNote, 3, "no \"=\": the line is ignored"}},
     1,
     {{kSocial, "btnhomepage", "https://home.example/"}}},
    // Advice that replaces what was written instead of adding to it.
    {"PlaceholderWrittenAnotherWay",
     {{kPower, "Power: {power}\n"}},
     {{kPower, kWarning, 1, "the placeholder is written {:power:}", ": Power: {:power:}"}},
     1,
     {{kPower, "label", "Power: {:power:}"}}},
    {"ClockFormatOfAnotherProgram",
     {{kClock, "HH:mm:ss\n"}},
     {{kClock, kWarning, 1, "holds no conversion such as %H", "write %H:%M:%S"}},
     1,
     {{kClock, "format", "%H:%M:%S"}}},
    {"ClockConversionOfAnotherRuntime",
     {{kClock, "%T\n"}},
     {{kClock, kWarning, 1, "shows \"%T\" as written", "write %H:%M:%S for %T: %H:%M:%S"}},
     1,
     {{kClock, "format", "%H:%M:%S"}}},
    {"CommentsLinesWithoutEqualsAndOverrides",
     {{kEnemy, "// mine\nmaps=Arena // the arena\nwarning_x 10\nwarning_x=10\nwarning_x=20\n"}},
     {{kEnemy, kNote, 1, "a comment"},
      {kEnemy, kNote, 2, "from \"//\" on is a comment"},
      {kEnemy, kWarning, 3, "no \"=\""},
      {kEnemy, kWarning, 5, "overrides the line before"}},
     1,
     {{kEnemy, "warning_x", "10"}}},
    {"ByteOrderMark",
     {{kEnemy, "\xEF\xBB\xBFmaps=Arena\nwarning_x=40\n"}},
     {{kEnemy, kWarning, 0, "saved as UTF-8 with a byte-order mark", "save the file as ANSI"},
      {kEnemy, kNote, 0, "no maps line"}},
     1},
    {"LoneCarriageReturn",
     {{kEnemy, "maps=Arena\rwarning_x=40\n"}, {kClock, "%H:%M\r\n"}},
     {{kEnemy, kWarning, 1, "lone CR"}},
     1},
    {"CtrlZEndsTheFileEarly",
     {{kPower, "P {:power:}\x1A tail\n"}, {kSocial, "forum=https://f.example/\n\x1A\nx=y\n"}},
     {{kPower, kWarning, 1, "Ctrl-Z (byte 1A) ends the file early"},
      {kSocial, kWarning, 2, "Ctrl-Z (byte 1A) ends the file early"}},
     1},
    {"CtrlZAtTheVeryEnd",
     {{kEnemy, "maps=Arena\n\x1A"}, {kPower, "[{:power:}]\n\x1A"}},
     {{kEnemy, kNote, 2, "Ctrl-Z (byte 1A) marks the end"}},
     0},
    {"PowerWithoutPlaceholder",
     {{kPower, "Power: {:POWER:}\n"}},
     {{kPower, kWarning, 1, "every label reads \"Power: {:POWER:}\", without the number",
       "write the placeholder in lower case: Power: {:power:}"}},
     1,
     {{kPower, "label", "Power: {:power:}"}}},
    {"PowerLabelCut",
     {{kPower, "Power of this character: {:power:}!\n"}},
     {{kPower, kWarning, 1, "a number longer than 6 characters loses digits",
       "remove 6 characters"}},
     1},
    {"ClockConversionsShownAsWritten",
     {{kClock, "%H:%M %Q %e\n"}},
     {{kClock, kWarning, 1, "the clock shows \"%Q\", \"%e\" as written", "write %#d for %e"}},
     1,
     {{kClock, "format", "%H:%M %Q %#d"}}},
    {"ClockEmptyFirstLine",
     {{kClock, "\n%H:%M\n"}},
     {{kClock, kWarning, 1, "the first line is empty"}},
     1},
    {"ClockTextTooLong",
     {{kClock, std::string(130, 'x') + "\n"}},
     {{kClock, kWarning, 1,
       "the clock shows nothing: its text would be 130 characters, more than 127",
       "shorten the format"}},
     1},
    {"SocialLinks",
     {{kSocial,
       "Forum = https://forum.example/\nwiki=C:\\Windows\\notepad.exe\n#old=https://o.example/\n"
       "FORUM=https://f2.example/\nguild  site=https://g.example/\nmute=\n"}},
     {{kSocial, kWarning, 2, "is not an http:// or https:// address"},
      {kSocial, kWarning, 3, "\"#\", \"//\" or \";\" in front does not switch it off"},
      {kSocial, kWarning, 4, "overrides line 1"},
      {kSocial, kWarning, 5, "inside \"guild  site\""},
      {kSocial, kNote, 6, "an empty link"}},
     1},
    {"FilesMissing", {{kClock, kNoFile}}, {{kClock, kWarning, 0, "missing"}}, 1},

    // Colours: the advice comes from what was written, never opaque black for another colour.
    {"ColourWithHash",
     {{kEnemy, "maps=Arena\nenemy_color=#FF0000\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000", "write enemy_color=FFFF0000"}},
     1,
     {{kEnemy, "enemy_color", "FFFF0000"}}},
    {"ColourInQuotes",
     {{kEnemy, "maps=Arena\nenemy_color=\"FFFF0000\"\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000",
       "remove the quotes: enemy_color=FFFF0000"}},
     1,
     {{kEnemy, "enemy_color", "FFFF0000"}}},
    {"ColourWithZeroXAndSixDigits",
     {{kEnemy, "maps=Arena\nfriend_color=0xFF00FF\n"}},
     {{kEnemy, kWarning, 2, "friend_color becomes 00FF00FF", "write friend_color=FFFF00FF"}},
     1,
     {{kEnemy, "friend_color", "FFFF00FF"}}},
    {"ColourShortForm",
     {{kEnemy, "maps=Arena\nfriend_color=#0f0\n"}},
     {{kEnemy, kWarning, 2, "friend_color becomes 00000000", "write friend_color=FF00FF00"}},
     1,
     {{kEnemy, "friend_color", "FF00FF00"}}},
    {"ColourName",
     {{kEnemy, "maps=Arena\nenemy_color=red\n"}},
     {{kEnemy, kWarning, 2, "no number can be read from \"red\"",
       "write eight hex digits such as FFFF0000"}},
     1},
    {"ColourWithTooManyDigits",
     {{kEnemy, "maps=Arena\nenemy_color=1FFFF0000\n"}},
     {{kEnemy, kWarning, 2, "\"1FFFF0000\" has 9 digits",
       "write eight hex digits such as FFFF0000"}},
     1},
    {"ColourAlphaZeroWithoutColourDigits",
     {{kEnemy, "maps=Arena\nenemy_color=0\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000, which has alpha 00",
       "write eight hex digits such as FFFF0000"}},
     1},

    // Switches and numbers: what the mod reads, and the value to write.
    {"SwitchInQuotes",
     {{kEnemy, "maps=Arena\ncolored_name=\"true\"\n"}},
     {{kEnemy, kWarning, 2, "colored_name is off", "remove the quotes: colored_name=true"}},
     1,
     {{kEnemy, "colored_name", "true"}}},
    {"NumbersWithUnitsOrQuotes",
     {{kEnemy, "maps=Arena\nwarning_x=12px\nwarning_y=100;\nwarning_x=\"40\"\n"}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"12px\"", "write warning_x=12"},
      {kEnemy, kWarning, 3, "warning_y becomes 0: \"100;\"", "write warning_y=100"},
      {kEnemy, kWarning, 4, "overrides line 2"},
      {kEnemy, kWarning, 4, "warning_x becomes 0", "remove the quotes: warning_x=40"}},
     1,
     {{kEnemy, "warning_x", "12"}, {kEnemy, "warning_x", "40"}, {kEnemy, "warning_y", "100"}}},
    {"NumberTooBig",
     {{kEnemy, "maps=Arena\nwarning_x=99999999999\n"}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"99999999999\" is more than 4294967295"}},
     1},
    {"NegativePositionAboveTheScreen",
     {{kEnemy, "maps=Arena\nwarning_y=-50\n"}},
     {{kEnemy, kWarning, 2, "drawn at y = -50, above the screen, and is not seen",
       "(\"-50\" reads as 4294967246, which the game takes as -50); write a number from 0 up, "
       "such as warning_y=0"}},
     1,
     {{kEnemy, "warning_y", "0"}}},
    {"NegativePositionPartlyOnTheScreen",
     {{kEnemy, "maps=Arena\nwarning_x=-31\n"}},
     {{kEnemy, kWarning, 2, "its left 31 pixels are off the screen", "such as warning_x=0"}},
     1,
     {{kEnemy, "warning_x", "0"}}},
    {"PositionPastTheScreen",
     {{kEnemy, "maps=Arena\nwarning_x=3840\nwarning_y=2150\n"}},
     {{kEnemy, kWarning, 2, "past the right edge of a 3840x2160 screen: it is not seen",
       "write a number up to 3808"},
      {kEnemy, kWarning, 3, "its bottom 22 pixels are off a 3840x2160 screen",
       "write a number up to 2128"}},
     1,
     {{kEnemy, "warning_x", "3808"}, {kEnemy, "warning_y", "2128"}}},
    {"UnknownKeyNearAKnownOne",
     {{kEnemy, "maps=Arena\nwarnig_x=100\nenemy_colour=FFFF0000\n"}},
     {{kEnemy, kWarning, 2, "the line is skipped: unknown key \"warnig_x\"", "write warning_x=100"},
      {kEnemy, kWarning, 3, "unknown key \"enemy_colour\"", "write enemy_color=FFFF0000"}},
     1,
     {{kEnemy, "warning_x", "100"}, {kEnemy, "enemy_color", "FFFF0000"}}},
    {"UnknownKeyFarFromEveryKnownOne",
     {{kEnemy, "maps=Arena\nspeed=3\n"}},
     {{kEnemy, kWarning, 2, "the line is skipped: unknown key \"speed\""}},
     1},

    // Map lists: the mod splits at "," only.
    {"MapsSplitBySemicolon",
     {{kEnemy, "maps=Arena;Forest\n"}},
     {{kEnemy, kWarning, 1, "one map named \"Arena;Forest\"", "write maps=Arena,Forest"}},
     1,
     {{kEnemy, "maps", "Arena,Forest"}}},
    {"MapsSplitByBar",
     {{kEnemy, "maps=Arena|Forest\n"}},
     {{kEnemy, kWarning, 1, "splits the list at \",\" only", "write maps=Arena,Forest"}},
     1,
     {{kEnemy, "maps", "Arena,Forest"}}},
    {"MapsInQuotes",
     {{kEnemy, "maps=\"Arena\", \"Forest\"\n"}},
     {{kEnemy, kWarning, 1, "the quotes are part of the names", "write maps=Arena,Forest"}},
     1,
     {{kEnemy, "maps", "Arena,Forest"}}},

    // First lines of the clock and power files: no comments there, and quotes are shown.
    {"ClockFirstLineLooksLikeAComment",
     {{kClock, "# clock format\n%H:%M\n"}},
     {{kClock, kWarning, 1, "the clock shows \"# clock format\"",
       "put the format on the first line"}},
     1},
    {"ClockWithoutConversion",
     {{kClock, "Server time\n"}},
     {{kClock, kWarning, 1, "the clock always shows \"Server time\"", "such as Server time %H:%M"}},
     1,
     {{kClock, "format", "Server time %H:%M"}}},
    {"ClockFormatInQuotes",
     {{kClock, "\"%H:%M\"\n"}},
     {{kClock, kWarning, 1, "the clock shows the quotes", "remove them: %H:%M"}},
     1,
     {{kClock, "format", "%H:%M"}}},
    {"PowerFirstLineLooksLikeAComment",
     {{kPower, "// my label\nPower: {:power:}\n"}},
     {{kPower, kWarning, 1, "every label reads \"// my label\"",
       "write the label on the first line"}},
     1},
    {"PowerLabelInQuotes",
     {{kPower, "\"Power: {:power:}\"\n"}},
     {{kPower, kWarning, 1, "every label shows the quotes", "remove them: Power: {:power:}"}},
     1,
     {{kPower, "label", "Power: {:power:}"}}},
    {"PowerLabelCutBeforeTheNumber",
     {{kPower, "Power of this very strong character: {:power:}\n"}},
     {{kPower, kWarning, 1,
       "for 1500 it reads \"Power of this very strong chara\", without the number",
       "remove 17 characters"}},
     1},
    {"PowerLabelEndCutForLongNumbers",
     {{kPower, "{:power:} points of fighting power\n"}},
     {{kPower, kWarning, 1, "for numbers longer than 6 characters the end of the label is cut",
       "remove 5 characters"}},
     1},
    {"PowerLabelEndCutForEveryNumber",
     {{kPower, "{:power:} points of fighting power, well done\n"}},
     {{kPower, kWarning, 1,
       "for 1500 it reads \"1500 points of fighting power, \", without its end",
       "remove 16 characters"}},
     1},
    // The widest label exactly at the limit says nothing; one character more is cut, and the
    // label keeps exactly the 31 characters printed, a percent sign counting as one.
    {"PowerLabelExactlyAtTheLimit", {{kPower, "{:power:} points of fighting!\n"}}, {}, 0},
    {"PowerLabelOneCharacterPastTheLimit",
     {{kPower, "{:power:} points of fighting!!\n"}},
     {{kPower, kWarning, 1, "(for -2147483648 it reads \"-2147483648 points of fighting!\")",
       "remove 1 characters"}},
     1},
    {"PowerLabelWithAPercentSignCut",
     {{kPower, "100% {:power:} of all the fighting power\n"}},
     {{kPower, kWarning, 1,
       "for 1500 it reads \"100% 1500 of all the fighting p\", without its end",
       "remove 11 characters"}},
     1},
    {"SocialNameInQuotes",
     {{kSocial, "\"btnForum\"=https://forum.example/\n"}},
     {{kSocial, kWarning, 1, "named \"btnforum\", quotes and all",
       "remove the quotes: btnforum=https://forum.example/"}},
     1,
     {{kSocial, "btnforum", "https://forum.example/"}}},
    {"SocialLinkInQuotes",
     {{kSocial, "forum=\"https://forum.example/\"\n"}},
     {{kSocial, kWarning, 1, "with the quotes", "remove them: forum=https://forum.example/"}},
     1,
     {{kSocial, "forum", "https://forum.example/"}}},

    // Text saved as UTF-8 is drawn in the ANSI code page.
    {"LabelSavedAsUtf8",
     {{kPower, "St\xC3\xA4rke: {:power:}\n"}},
     {{kPower, kWarning, 0, "line 1 reads \"St\xC3\x83\xC2\xA4rke: {:power:}\"",
       "save the file as ANSI"}},
     1},
    {"FormatLinkAndMapSavedAsUtf8",
     {{kClock, "%H:%M \xC2\xB7 %d.%m.\n"},
      {kEnemy, "maps=Arena,K\xC3\xB6nigsberg\n"},
      {kSocial, "wiki=https://wiki.example/St\xC3\xA4rke\n"}},
     {{kClock, kWarning, 0, "saved as UTF-8", "save the file as ANSI"},
      {kEnemy, kWarning, 0, "K\xC3\x83\xC2\xB6nigsberg\"", "save the file as ANSI"},
      {kSocial, kWarning, 0, "https://wiki.example/St\xC3\x83\xC2\xA4rke\"",
       "save the file as ANSI"}},
     1},
    // Notepad's "Unicode": one warning naming the encoding, nothing about the bytes it reads.
    {"SavedAsUtf16LittleEndianWithMark",
     {{kEnemy, Utf16("\xFF\xFE", "maps=Arena\r\nwarning_x=40\r\n", false)},
      {kPower, Utf16("\xFF\xFE", "Power: {:power:}\r\n", false)}},
     {{kEnemy, kWarning, 0, "saved as Unicode (UTF-16 LE, with its byte-order mark)",
       "save the file as ANSI"},
      {kPower, kWarning, 0, "saved as Unicode (UTF-16 LE, with its byte-order mark)",
       "save the file as ANSI"}},
     1},
    {"SavedAsUtf16WithoutMark",
     {{kClock, Utf16("", "%H:%M\r\n", false)}, {kEnemy, Utf16("", "maps=Arena\r\n", true)}},
     {{kClock, kWarning, 0, "saved as Unicode (UTF-16 LE)", "save the file as ANSI"},
      {kEnemy, kWarning, 0, "saved as Unicode big endian (UTF-16 BE)", "save the file as ANSI"}},
     1},
    {"SavedAsUtf16BigEndianWithMark",
     {{kEnemy, Utf16("\xFE\xFF", "maps=Arena\r\n", true)}},
     {{kEnemy, kWarning, 0, "UTF-16 BE, with its byte-order mark", "save the file as ANSI"}},
     1},
    {"LabelSavedAsAnsi", {{kPower, "St\xE4rke: {:power:}\n"}}, {}, 0},
    // --fix writes only what has one reading: a number with a separator, a key as near two
    // keys, a value the near key does not read and a character the code page lacks are left
    // and named; two settings on one line are split where each is a key with its value.
    {"ThousandsComma",
     {{kEnemy, "maps=Arena\nwarning_x=1,820\n"}},
     {{kEnemy, kWarning, 2,
       "\"1,820\" may be 1820 with a thousands comma, or the two numbers 1 "
       "and 820",
       "such as warning_x=1820"}},
     1,
     {{kEnemy, "warning_x", "1820"}}},
    {"ThousandsPoint",
     {{kEnemy, "maps=Arena\nwarning_y=1.820\n"}},
     {{kEnemy, kWarning, 2, "or the number 1.820 with a decimal point", "warning_y=1820"}},
     1,
     {{kEnemy, "warning_y", "1820"}}},
    {"TwoNumbersUnderOneKey",
     {{kEnemy, "maps=Arena\nwarning_x=100,20\n"}},
     {{kEnemy, kWarning, 2, "\"100,20\" is the two numbers 100 and 20"}},
     1,
     {{kEnemy, "warning_x", "100"}}},
    {"PositionUnderOneKey",
     {{kEnemy, "maps=Arena\nwarning_pos = 100, 200\n"}},
     {{kEnemy, kWarning, 2, "a position is written as two settings",
       "write \"warning_x=100\" and \"warning_y=200\""}},
     1,
     {{kEnemy, "warning_x", "100"}, {kEnemy, "warning_y", "200"}}},
    {"TwoSettingsOnOneLine",
     {{kEnemy, "maps=Arena, Dunes warning_x=100 warning_y=50 // mine\n"}},
     {{kEnemy, kWarning, 1, "3 settings stand on one line",
       "\"maps=Arena, Dunes\", \"warning_x=100\", \"warning_y=50\""}},
     1,
     {{kEnemy, "maps", "Arena,Dunes"}, {kEnemy, "warning_x", "100"}, {kEnemy, "warning_y", "50"}}},
    {"UnknownKeyAsNearTwoKeys",
     {{kEnemy, "maps=Arena\nwarning_z=40\n"}},
     {{kEnemy, kWarning, 2, "unknown key \"warning_z\"; it is as near warning_x or warning_y"}},
     1,
     {{kEnemy, "warning_y", "40"}}},
    {"UnknownKeyWhoseValueTheNearKeyDoesNotRead",
     {{kEnemy, "maps=Arena\nwarnig_x=left\n"}},
     {{kEnemy, kWarning, 2, "unknown key \"warnig_x\"", "with a value it reads"}},
     1},
    // A blank between groups of three digits reads as the number written: a note.
    {"ThousandsBlank",
     {{kEnemy, "maps=Arena\nwarning_x=1 200\n"}},
     {{kEnemy, kNote, 2, "it reads as 1200, the number written"}},
     0},
    {"BlankInsideANumberOutOfGroups",
     {{kEnemy, "maps=Arena\nwarning_x=12 00\n"}},
     {{kEnemy, kWarning, 2, "blanks are removed from inside \"12 00\""}},
     1},
    {"NumberWithAnUnknownEnd",
     {{kEnemy, "maps=Arena\nwarning_x=12abc\n"}},
     {{kEnemy, kWarning, 2, "\"abc\" follows 12"}},
     1,
     {{kEnemy, "warning_x", "12"}}},
    {"EmojiInTheLabel",
     {{kPower, "Power \xF0\x9F\x94\xA5 {:power:}\n"}},
     {{kPower, kWarning, 0, "saved as UTF-8"},
      {kPower, kWarning, 1, "U+1F525 \"\xF0\x9F\x94\xA5\" between \"Power \" and",
       "write it with letters of the code page"}},
     1,
     {{kPower, "label", "Power \xF0\x9F\x94\xA5 {:power:}"}}},
    {"ZeroWidthSpaceInAMapName",
     {{kEnemy, "maps=Arena,Red\xE2\x80\x8BValley\n"}},
     {{kEnemy, kWarning, 0, "saved as UTF-8"},
      {kEnemy, kWarning, 1, "a zero-width space (U+200B) between \"Red\" and \"Valley\""}},
     1,
     {{kEnemy, "maps", "Arena,RedValley"}}},
    {"SoftHyphenInAMapName",
     {{kEnemy, "maps=Are\xADna\n"}},
     {{kEnemy, kWarning, 1, "a soft hyphen (U+00AD)", "remove it"}},
     1,
     {{kEnemy, "maps", "Arena"}}},
    {"NoBreakSpaceInsideAKey",
     {{kEnemy, "maps=Arena\nwarning_x\xA0=100\n"}},
     {{kEnemy, kWarning, 2, "unknown key"},
      {kEnemy, kWarning, 2, "a no-break space (U+00A0) between \"warning_x\" and \"=100\""}},
     1,
     {{kEnemy, "warning_x", "100"}}},
};

}  // namespace check_test
