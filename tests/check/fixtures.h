// Small settings folders with the mistakes players make, and what vornik-check must say.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "report.h"

namespace check_test {

inline constexpr char kClock[] = "vornik.mod.clock";
inline constexpr char kEnemy[] = "vornik.mod.enemy";
inline constexpr char kPower[] = "vornik.mod.power";
inline constexpr char kSocial[] = "vornik.mod.social";

struct Expected {
  const char* mod;
  check::Level level;
  std::size_t line;  // 0: about the file
  const char* text;  // a part of the finding's text
};

struct Fixture {
  const char* name;
  std::vector<std::pair<const char*, std::string>> files;  // mod name, bytes of its file
  std::vector<Expected> findings;
  int status;
};

inline void PrintTo(const Fixture& fixture, std::ostream* out) {
  *out << fixture.name;
}

using check::Level;
constexpr Level kWarning = Level::kWarning;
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

inline const std::vector<Fixture> kFixtures = {
    {"Clean", {}, {}, 0},
    {"CapitalLetterInKey",
     {{kEnemy, "maps=Arena\nColored_Name=false\n"}},
     {{kEnemy, kWarning, 2, "keys are lower case: colored_name="}},
     1},
    {"SixHexDigitColour",
     {{kEnemy, "maps=Arena\nenemy_color=FF0000\n"}},
     {{kEnemy, kWarning, 2, "00FF0000 has alpha 00"}},
     1},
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
     {{kEnemy, kWarning, 2, "\"12px\" is not a number"},
      {kEnemy, kWarning, 3, "outside a 3840x2160 screen"}},
     1},
    {"CommentsLinesWithoutEqualsAndOverrides",
     {{kEnemy, "// mine\nmaps=Arena // the arena\nwarning_x 10\nwarning_x=10\nwarning_x=20\n"}},
     {{kEnemy, kNote, 1, "a comment"},
      {kEnemy, kNote, 2, "from \"//\" on is a comment"},
      {kEnemy, kWarning, 3, "no \"=\""},
      {kEnemy, kWarning, 5, "overrides line 4"}},
     1},
    {"ByteOrderMark",
     {{kEnemy, "\xEF\xBB\xBFmaps=Arena\nwarning_x=40\n"}},
     {{kEnemy, kWarning, 1, "byte-order mark"}, {kEnemy, kNote, 0, "no maps line"}},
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
     {{kPower, kWarning, 1,
       "holds no {:power:}: it shows no number; the placeholder is written "
       "in lower case"}},
     1},
    {"PowerLabelCut",
     {{kPower, "Power of this character: {:power:}!\n"}},
     {{kPower, kWarning, 1, "it is cut at 31"}},
     1},
    {"ClockConversionsShownAsWritten",
     {{kClock, "%H:%M %Q %e\n"}},
     {{kClock, kWarning, 1, "does not format \"%Q\", \"%e\": shown as written"}},
     1},
    {"ClockEmptyFirstLine",
     {{kClock, "\n%H:%M\n"}},
     {{kClock, kWarning, 1, "the first line is empty"}},
     1},
    {"ClockTextTooLong",
     {{kClock, std::string(130, 'x') + "\n"}},
     {{kClock, kWarning, 1, "longer than 127 characters"}},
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
};

}  // namespace check_test
