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
  const char* text;         // a part of the finding's text: what the mod does with the line
  const char* advice = "";  // a part of the same finding: what to write instead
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
    {kSocial, "btnForum=https://forum.example/\n"},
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
     1},
    {"CapitalLetterInKey",
     {{kEnemy, "maps=Arena\nColored_Name=false\n"}},
     {{kEnemy, kWarning, 2, "keys are lower case: colored_name="}},
     1},
    {"SixHexDigitColour",
     {{kEnemy, "maps=Arena\nenemy_color=FF0000\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00FF0000 (invisible red), which has alpha 00",
       "write enemy_color=FFFF0000 (opaque red)"}},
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
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"12px\" is not a plain number",
       "write warning_x=12"},
      {kEnemy, kWarning, 3, "drawn at y = 5000, past the bottom edge of a 3840x2160 screen",
       "write a number up to 2128"}},
     1},
    // The picture exactly touching the right and the bottom edge is whole on the screen.
    {"WarningPictureTouchingTheEdges",
     {{kEnemy, "maps=Arena\nwarning_x=3808\nwarning_y=2128\n"}},
     {},
     0},
    {"WarningPictureOnePixelPastTheEdge",
     {{kEnemy, "maps=Arena\nwarning_x=3809\n"}},
     {{kEnemy, kWarning, 2, "its right 1 pixels are off", "write a number up to 3808"}},
     1},
    // A ":" or a blank where the "=" goes: the advice replaces it, keeping the value.
    {"ColonOrBlankForEquals",
     {{kEnemy, "maps=Arena\nwarning_x: 100\nwarning_y 50\n"}},
     {{kEnemy, kWarning, 2, "no \"=\" in \"warning_x:100\"", "write warning_x=100"},
      {kEnemy, kWarning, 3, "no \"=\" in \"warning_y50\"", "write warning_y=50"}},
     1},
    // A colour of seven digits reads as nearly see-through; which digit is missing is a guess.
    {"ColourOfSevenDigits",
     {{kEnemy, "maps=Arena\nenemy_color=FFF0000\nfriend_color=FF0000FF\n"}},
     {{kEnemy, kWarning, 2,
       "\"FFF0000\" has 7 digits, not eight: enemy_color becomes 0FFF0000 (nearly "
       "see-through red)",
       "probably enemy_color=FFFF0000 (opaque red), but that is a guess"}},
     1},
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
     1},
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
     1},
    // Advice that replaces what was written instead of adding to it.
    {"PlaceholderWrittenAnotherWay",
     {{kPower, "Power: {power}\n"}},
     {{kPower, kWarning, 1, "the placeholder is written {:power:}", ": Power: {:power:}"}},
     1},
    {"ClockFormatOfAnotherProgram",
     {{kClock, "HH:mm:ss\n"}},
     {{kClock, kWarning, 1, "holds no conversion such as %H", "write %H:%M:%S"}},
     1},
    {"ClockConversionOfAnotherRuntime",
     {{kClock, "%T\n"}},
     {{kClock, kWarning, 1, "shows \"%T\" as written", "write %H:%M:%S for %T: %H:%M:%S"}},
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
     {{kEnemy, kWarning, 0, "saved as UTF-8 with a byte-order mark", "save the file as ANSI"},
      {kEnemy, kNote, 0, "no maps line"}},
     1},
    {"LoneCarriageReturn",
     {{kEnemy, "maps=Arena\rwarning_x=40\n"}, {kClock, "%H:%M\r\n"}},
     {{kEnemy, kWarning, 1, "lone CR"}},
     1},
    {"CtrlZEndsTheFileEarly",
     {{kPower, "P {:power:}\x1A tail\n"}, {kSocial, "btnForum=https://f.example/\n\x1A\nx=y\n"}},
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
     1},
    {"PowerLabelCut",
     {{kPower, "Power of this character: {:power:}!\n"}},
     {{kPower, kWarning, 1, "a number longer than 6 characters loses digits",
       "remove 6 characters"}},
     1},
    {"ClockConversionsShownAsWritten",
     {{kClock, "%H:%M %Q %e\n"}},
     {{kClock, kWarning, 1, "the clock shows \"%Q\", \"%e\" as written", "write %#d for %e"}},
     1},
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
       "btn Forum = "
       "https://forum.example/\nwiki=C:\\Windows\\notepad.exe\n#old=https://o.example/\n"
       "BTNFORUM=https://f2.example/\nguild  site=https://g.example/\nmute=\n"}},
     {{kSocial, kNote, 2, "is a file or folder on this computer"},
      {kSocial, kWarning, 3, "\"#\", \"//\" or \";\" in front does not switch it off"},
      {kSocial, kWarning, 4, "overrides line 1"},
      {kSocial, kWarning, 5, "inside \"guild  site\""},
      {kSocial, kWarning, 1, "inside \"btn Forum\""},
      {kSocial, kNote, 6, "an empty link"}},
     1},
    {"FilesMissing", {{kClock, kNoFile}}, {{kClock, kWarning, 0, "missing"}}, 1},

    // Colours: the advice comes from what was written, never opaque black for another colour.
    {"ColourWithHash",
     {{kEnemy, "maps=Arena\nenemy_color=#FF0000\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000", "write enemy_color=FFFF0000"}},
     1},
    {"ColourInQuotes",
     {{kEnemy, "maps=Arena\nenemy_color=\"FFFF0000\"\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000",
       "remove the quotes: enemy_color=FFFF0000"}},
     1},
    {"ColourWithZeroXAndSixDigits",
     {{kEnemy, "maps=Arena\nfriend_color=0xFF00FF\n"}},
     {{kEnemy, kWarning, 2, "friend_color becomes 00FF00FF", "write friend_color=FFFF00FF"}},
     1},
    {"ColourShortForm",
     {{kEnemy, "maps=Arena\nfriend_color=#0f0\n"}},
     {{kEnemy, kWarning, 2, "friend_color becomes 00000000", "write friend_color=FF00FF00"}},
     1},
    {"ColourName",
     {{kEnemy, "maps=Arena\nenemy_color=red\n"}},
     {{kEnemy, kWarning, 2, "\"red\" is written as a colour name, which the mod does not read",
       "write enemy_color=FFFF0000 (opaque red)"}},
     1},
    {"ColourWithTooManyDigits",
     {{kEnemy, "maps=Arena\nenemy_color=1FFFF0000\n"}},
     {{kEnemy, kWarning, 2, "\"1FFFF0000\" has 9 digits",
       "write the colour as eight hex digits: alpha (FF for opaque), then red, green and blue"}},
     1},
    {"ColourAlphaZeroWithoutColourDigits",
     {{kEnemy, "maps=Arena\nenemy_color=0\n"}},
     {{kEnemy, kWarning, 2, "enemy_color becomes 00000000 (invisible black), which has alpha 00",
       "write the colour as eight hex digits"}},
     1},

    // Switches and numbers: what the mod reads, and the value to write.
    {"SwitchInQuotes",
     {{kEnemy, "maps=Arena\ncolored_name=\"true\"\n"}},
     {{kEnemy, kWarning, 2, "colored_name is off", "remove the quotes: colored_name=true"}},
     1},
    {"NumbersWithUnitsOrQuotes",
     {{kEnemy, "maps=Arena\nwarning_x=12px\nwarning_y=100;\nwarning_x=\"40\"\n"}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"12px\"", "write warning_x=12"},
      {kEnemy, kWarning, 3, "warning_y becomes 0: \"100;\"", "write warning_y=100"},
      {kEnemy, kWarning, 4, "overrides line 2"},
      {kEnemy, kWarning, 4, "warning_x becomes 0", "remove the quotes: warning_x=40"}},
     1},
    {"NumberTooBig",
     {{kEnemy, "maps=Arena\nwarning_x=99999999999\n"}},
     {{kEnemy, kWarning, 2, "warning_x becomes 0: \"99999999999\" is more than 4294967295"}},
     1},
    {"NegativePositionAboveTheScreen",
     {{kEnemy, "maps=Arena\nwarning_y=-50\n"}},
     {{kEnemy, kWarning, 2, "drawn at y = -50, above the screen, and is not seen",
       "(\"-50\" reads as 4294967246, which the game takes as -50); write a number from 0 up, "
       "such as warning_y=0"}},
     1},
    {"NegativePositionPartlyOnTheScreen",
     {{kEnemy, "maps=Arena\nwarning_x=-31\n"}},
     {{kEnemy, kWarning, 2, "its left 31 pixels are off the screen", "such as warning_x=0"}},
     1},
    {"PositionPastTheScreen",
     {{kEnemy, "maps=Arena\nwarning_x=3840\nwarning_y=2150\n"}},
     {{kEnemy, kWarning, 2, "past the right edge of a 3840x2160 screen: it is not seen",
       "write a number up to 3808"},
      {kEnemy, kWarning, 3, "its bottom 22 pixels are off a 3840x2160 screen",
       "write a number up to 2128"}},
     1},
    {"UnknownKeyNearAKnownOne",
     {{kEnemy, "maps=Arena\nwarnig_x=100\nenemy_colour=FFFF0000\n"}},
     {{kEnemy, kWarning, 2, "the line is skipped: unknown key \"warnig_x\"", "write warning_x=100"},
      {kEnemy, kWarning, 3, "unknown key \"enemy_colour\"", "write enemy_color=FFFF0000"}},
     1},
    {"UnknownKeyFarFromEveryKnownOne",
     {{kEnemy, "maps=Arena\nspeed=3\n"}},
     {{kEnemy, kWarning, 2, "the line is skipped: unknown key \"speed\""}},
     1},

    // Map lists: the mod splits at "," only.
    {"MapsSplitBySemicolon",
     {{kEnemy, "maps=Arena;Forest\n"}},
     {{kEnemy, kWarning, 1, "one map named \"Arena;Forest\"", "write maps=Arena,Forest"}},
     1},
    {"MapsSplitByBar",
     {{kEnemy, "maps=Arena|Forest\n"}},
     {{kEnemy, kWarning, 1, "splits the list at \",\" only", "write maps=Arena,Forest"}},
     1},
    {"MapsInQuotes",
     {{kEnemy, "maps=\"Arena\", \"Forest\"\n"}},
     {{kEnemy, kWarning, 1, "the quotes are part of the names", "write maps=Arena,Forest"}},
     1},

    // First lines of the clock and power files: no comments there, and quotes are shown.
    {"ClockFirstLineLooksLikeAComment",
     {{kClock, "# clock format\n%H:%M\n"}},
     {{kClock, kWarning, 1, "the clock shows \"# clock format\"",
       "put the format on the first line"}},
     1},
    {"ClockWithoutConversion",
     {{kClock, "Server time\n"}},
     {{kClock, kWarning, 1, "the clock always shows \"Server time\"", "such as Server time %H:%M"}},
     1},
    {"ClockFormatInQuotes",
     {{kClock, "\"%H:%M\"\n"}},
     {{kClock, kWarning, 1, "the clock shows the quotes", "remove them: %H:%M"}},
     1},
    {"PowerFirstLineLooksLikeAComment",
     {{kPower, "// my label\nPower: {:power:}\n"}},
     {{kPower, kWarning, 1, "every label reads \"// my label\"",
       "write the label on the first line"}},
     1},
    {"PowerLabelInQuotes",
     {{kPower, "\"Power: {:power:}\"\n"}},
     {{kPower, kWarning, 1, "every label shows the quotes", "remove them: Power: {:power:}"}},
     1},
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
     1},
    {"SocialLinkInQuotes",
     {{kSocial, "btnForum=\"https://forum.example/\"\n"}},
     {{kSocial, kWarning, 1, "with the quotes", "remove them: btnForum=https://forum.example/"}},
     1},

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

    // Links: a mistyped "://" is mended; a file or folder on this computer is only a note.
    {"SocialLinkWithItsColonOrASlashLeftOut",
     {{kSocial, "btnForum=https//forum.example/\nbtnDiscord=http:/discord.example/\n"}},
     {{kSocial, kWarning, 1, "its \"://\" is mistyped", "write btnForum=https://forum.example/"},
      {kSocial, kWarning, 2, "its \"://\" is mistyped",
       "write btnDiscord=http://discord.example/"}},
     1},
    {"SocialLinksToLocalFiles",
     {{kSocial,
       "btnHomePage=file:///C:/Games/Vornik/readme.html\nbtnForum=C:\\Games\\notes.txt\n"
       "btnDiscord=\\\\server\\share\\guild.txt\n"}},
     {{kSocial, kNote, 1, "is a file or folder on this computer"},
      {kSocial, kNote, 2, "is a file or folder on this computer"},
      {kSocial, kNote, 3, "is a file or folder on this computer"}},
     0},
    {"SocialLinkThatIsNoAddress",
     {{kSocial, "btnForum=forum.example\n"}},
     {{kSocial, kWarning, 1, "is not an http:// or https:// address"}},
     1},

    // Settings in the wrong file, and bindings for controls the package does not know.
    {"SocialBindingForAControlNearAKnownOne",
     {{kSocial,
       "Forum=https://forum.example/\nbtnHomePag=https://home.example/\n"
       "btnShop=https://shop.example/\n"}},
     {{kSocial, kWarning, 1, "no control the package knows is named \"forum\"",
       "probably btnForum is meant (a guess): btnForum=https://forum.example/"},
      {kSocial, kWarning, 2, "(it knows btnHomePage, btnForum and btnDiscord)",
       "probably btnHomePage is meant"},
      {kSocial, kNote, 3, "the package knows no control named \"btnshop\""}},
     1},
    {"EnemySettingInTheSocialFile",
     {{kSocial, "btnForum=https://forum.example/\nmaps=Arena\n"}},
     {{kSocial, kWarning, 2, "\"maps\" is a setting of mod_enemy's file vornik.mod.enemy.cfg",
       "move the line into that file"}},
     1},
    {"SocialBindingInTheEnemyFile",
     {{kEnemy, "maps=Arena\nbtnForum=https://forum.example/\n"}},
     {{kEnemy, kWarning, 2, "unknown key \"btnForum\"",
       "bindings go into mod_social's file vornik.mod.social.cfg"}},
     1},
    {"PowerLabelAndClockFormatInTheEnemyFile",
     {{kEnemy, "maps=Arena\nPower: {:power:}\n%H:%M\n"}},
     {{kEnemy, kWarning, 2,
       "it reads as the power label, the first line of mod_power's file "
       "vornik.mod.power.cfg"},
      {kEnemy, kWarning, 3, "it reads as a clock format, the first line of mod_clock's file"}},
     1},
    {"PowerLabelAndClockFormatSwapped",
     {{kClock, "Power: {:power:}\n"}, {kPower, "%H:%M\n"}},
     {{kClock, kWarning, 1,
       "the first line reads as the power label, the first line of "
       "mod_power's file vornik.mod.power.cfg"},
      {kPower, kWarning, 1, "every label reads \"%H:%M\": the first line reads as a clock format"}},
     1},
    {"EnemySettingInThePowerFile",
     {{kPower, "maps=Arena\n"}},
     {{kPower, kWarning, 1, "\"maps=Arena\" reads as a setting of mod_enemy's file",
       "move the line into that file"}},
     1},

    // Lists: brackets, a wildcard, the package's example names, a list wrapped onto the next
    // line.
    {"MapsInBrackets",
     {{kEnemy, "maps=[Arena, Forest]\n"}},
     {{kEnemy, kWarning, 1, "the brackets [ ] are part of the first and the last name",
       "write maps=Arena,Forest"}},
     1},
    {"MapsAsAJsonList",
     {{kEnemy, "maps=[\"Arena\",\"Forest\"]\n"}},
     {{kEnemy, kWarning, 1, "the brackets [ ] are part of the first and the last name, the quotes",
       "write maps=Arena,Forest"}},
     1},
    {"MapsWithAWildcard",
     {{kEnemy, "maps=*\n"}},
     {{kEnemy, kWarning, 1, "looks for a map named \"*\": a list has no wildcard"}},
     1},
    {"MapsOfThePackagesExample",
     {{kEnemy, "maps=MapOne,MapTwo\n"}},
     {{kEnemy, kWarning, 1, "\"MapOne\" and \"MapTwo\" are from the package's example",
       "list the maps you play on"}},
     1},
    {"MapsWrappedOntoTheNextLine",
     {{kEnemy, "maps=Arena,Forest,\nDesert,Swamp\n"}},
     {{kEnemy, kWarning, 2, "a maps= list ends with its line (line 1)",
       "write it all on line 1: maps=Arena,Forest,Desert,Swamp"}},
     1},
    // A line without "=" after a list that is no continuation is the usual warning.
    {"LineWithoutEqualsAfterMaps",
     {{kEnemy, "maps=Arena\nwarning_x 10\n"}},
     {{kEnemy, kWarning, 2, "no \"=\" in \"warning_x10\"", "write warning_x=10"}},
     1},

    // Pasted from a chat or written by another program.
    {"PowerLabelInAChatsCodeBlock",
     {{kPower, "```\nPower: {:power:}\n```\n"}},
     {{kPower, kWarning, 1, "every label reads \"```\": the first line is a markdown code fence",
       "the next line, \"Power: {:power:}\", becomes the label"}},
     1},
    {"PowerLabelInBackticksOfACodeBlock",
     {{kPower, "```Power: {:power:}```\n"}},
     {{kPower, kWarning, 1, "every label shows the backticks of a chat's code block",
       "remove them: Power: {:power:}"}},
     1},
    {"PowerLabelInSingleBackticks",
     {{kPower, "`Power: {:power:}`\n"}},
     {{kPower, kWarning, 1, "every label shows the quotes", "remove them: Power: {:power:}"}},
     1},
    {"EnemyFileInAChatsCodeBlock",
     {{kEnemy, "```ini\nmaps=Arena\n```\n"}},
     {{kEnemy, kNote, 1, "a markdown code fence"}, {kEnemy, kNote, 3, "a markdown code fence"}},
     0},
    {"PowerLabelWrittenKeyEqualsValue",
     {{kPower, "label = Power: {:power:}\n"}},
     {{kPower, kWarning, 1,
       "every label reads \"label = Power: 1500\": this file holds no "
       "key=value lines",
       "write Power: {:power:}"}},
     1},
    {"ClockFormatWrittenKeyEqualsValue",
     {{kClock, "format=%H:%M\n"}},
     {{kClock, kWarning, 1, "so \"format=\" is shown too", "write %H:%M"}},
     1},
    // A label that only begins like a setting is the player's text.
    {"PowerLabelWithAnEqualsSignOfItsOwn", {{kPower, "Power = {:power:}\n"}}, {}, 0},
    {"PowerPlaceholderWithAStrayBrace",
     {{kPower, "Power: {:power:}}\n"}},
     {{kPower, kWarning, 1, "every label reads \"Power: 1500}\": a brace stands doubled",
       "write Power: {:power:}"}},
     1},
    {"PowerPlaceholderInDoubledBraces",
     {{kPower, "[{{:power:}}]\n"}},
     {{kPower, kWarning, 1, "every label reads \"[{1500}]\"", "write [{:power:}]"}},
     1},
    {"ClockFormatWithDoubledPercentSigns",
     {{kClock, "%%H:%%M\n"}},
     {{kClock, kWarning, 1, "the clock always shows \"%H:%M\": \"%%\" prints one \"%\"",
       "write each conversion with one \"%\": %H:%M"}},
     1},
    // Saved by WordPad as rich text: one warning shows the text in it.
    {"EnemyFileSavedAsRichText",
     {{kEnemy,
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil"
       "\\fcharset0 Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
       "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 maps=Arena\\par\r\nwarning_x=40\\par"
       "\r\n}\r\n"}},
     {{kEnemy, kWarning, 0, "saved as rich text (RTF)",
       "the text in it is \"maps=Arena\", \"warning_x=40\"; save it as plain text"}},
     1},
    {"PowerLabelSavedAsRichText",
     {{kPower,
       "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard Power\\'3a \\{:power:\\}"
       "\\par\r\n}"}},
     {{kPower, kWarning, 0, "the text in it is \"Power: {:power:}\""}},
     1},
    // Saved by Excel as CSV: the cells' padding at each line's end, and only that, goes.
    {"EnemyFileSavedAsCsv",
     {{kEnemy, "// my settings,,\nmain_cha=true,,\nmaps=Arena,Forest,Swamp\nwarning_x=40,,\n"}},
     {{kEnemy, kWarning, 2, "(such as Excel), which put \",,\" at the end", "write main_cha=true"},
      {kEnemy, kWarning, 4, "saved as CSV by a spreadsheet", "write warning_x=40"}},
     1},
    {"PowerFileSavedAsCsvWithSemicolons",
     {{kPower, "Power: {:power:};;\n// only the first line counts; the rest; is a note\n"}},
     {{kPower, kWarning, 1, "put \";;\" at the end of the line", "write Power: {:power:}"}},
     1},
    // One line ending in one separator is no sign of a spreadsheet.
    {"ListEndingInACommaBesideACommentWithOne",
     {{kEnemy, "maps=Arena,\n// arena, for now\n"}},
     {{kEnemy, kNote, 2, "a comment"}},
     0},
    // A list that ends in a comma in a file that is no CSV is the list's own finding.
    {"MapsEndingInACommaIsNoCsv", {{kEnemy, "maps=Arena,\nwarning_x=40\n"}}, {}, 0},
    // A number in digit groups reads as written: a note. Groups of another size, or a second
    // number, are a warning.
    {"NumbersInDigitGroups",
     {{kEnemy, "maps=Arena\nwarning_x=1 200\nenemy_color=FF FF 00 00\nfriend_color=FF00 FF00\n"}},
     {{kEnemy, kNote, 2, "inside \"1 200\": it reads as \"1200\", the number as written"},
      {kEnemy, kNote, 3, "it reads as \"FFFF0000\", the number as written"},
      {kEnemy, kNote, 4, "it reads as \"FF00FF00\", the number as written"}},
     0},
    {"NumbersNotInDigitGroups",
     {{kEnemy, "maps=Arena\nwarning_x=12 00\nwarning_y=10 20\n"}},
     {{kEnemy, kWarning, 2, "inside \"12 00\": it reads as \"1200\""},
      {kEnemy, kWarning, 3, "inside \"10 20\": it reads as \"1020\""}},
     1},
    // A percent sign the player means stays: "%%" prints it.
    {"ClockFormatWithAPercentSignMeant", {{kClock, "%H:%M 100%%\n"}}, {}, 0},
};

}  // namespace check_test
