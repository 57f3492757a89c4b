// What the reliability suites share: file names at paths of any shape, the local time zone
// fixed so that calendar texts are the same on every machine, and what each mod with a
// settings file shows once started, driven the same way wherever a test asks.
#pragma once

#include <cstdint>
#include <string>

namespace reliability {

// Writes `content` byte for byte to `path`, creating the folders the path names first. On
// Linux a backslash is part of a file name; on Windows it separates folders.
void WriteFileAt(const std::string& path, const std::string& content);
void RemoveFileAt(const std::string& path);

// The system's temporary folder, without a trailing separator, and the separator.
std::string TemporaryFolder();
char Separator();

// True when the environment variable MODS_LONG is 1 (`scripts/test --long`): the long cases
// then run many times their usual count.
bool LongRun();

// What a started mod shows. Each builds the host records it needs and calls the hooked host
// routines through their addresses.
//
// mod_clock: the label's text at the first refresh after capturing 14:05:33 on 23 February.
std::string ClockCaption();
// The same with the default format: "14:05:34 23.02.<two-digit year>" (the clock runs one
// second ahead of the capture).
std::string DefaultClockText();
// mod_enemy: the colour an enemy's name is drawn in on the map "arena" (the host's own is
// white).
std::uint32_t EnemyNameColour();
// mod_power: the label drawn over a player whose power message said 1234; "(no label)", or
// "(N labels)" when more than one was drawn.
std::string PowerLabel();
// mod_social: what the shell is asked to open when the control "btnA" is clicked; "(host)"
// when nothing is opened and the host's own click handler ran once instead, "(nothing)" when
// neither happened, "(N opens)" for more than one.
std::string SocialLink();

}  // namespace reliability
