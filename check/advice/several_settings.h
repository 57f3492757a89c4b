// A key=value line that holds more than one setting: two settings written on one line
// ("warning_x=100 warning_y=50"), or a position's two numbers under one key
// ("warning_pos=100,200").
#pragma once

#include <string>
#include <vector>

#include "modframe/key_value_file.h"

namespace check {

// The settings `raw` (a line as written, its comment cut off) holds when it starts with one
// of `keys` and another of them follows after a blank, "," or ";", each with a value: the
// line's pieces as written, one setting each. Empty when the line holds one setting.
std::vector<std::string> SettingsOnOneLine(const std::string& raw,
                                           const std::vector<modframe::KeyInfo>& keys);

// A position written under one key: `key` is the common front of a screen-x and a screen-y
// key (of the same picture) followed by "pos", "position", "xy" or "coords", and `raw_value`
// holds two whole numbers between one "," ";" "x" or blanks. The x setting then the y one;
// empty when the line is not such a position.
std::vector<std::string> PositionUnderOneKey(const std::string& key, const std::string& raw_value,
                                             const std::vector<modframe::KeyInfo>& keys);

}  // namespace check
