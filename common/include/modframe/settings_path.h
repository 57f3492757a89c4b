// The name of a mod's settings file, and the path a mod opens it by: "<folder>\<mod>.cfg".
// The mods format the path into a fixed buffer (frame.h's FormatSettingsPath); a program that
// shows a player the files takes the same name from here.
#pragma once

#include <string>

namespace modframe {

// Between the settings folder and the file's name, on every target.
inline constexpr char kSettingsFolderSeparator = '\\';
inline constexpr char kSettingsExtension[] = ".cfg";

// "vornik.mod.enemy.cfg" for "vornik.mod.enemy".
inline std::string SettingsFileName(const char* mod_name) {
  return std::string(mod_name) + kSettingsExtension;
}

// The full path, however long.
inline std::string SettingsPathText(const std::string& folder, const char* mod_name) {
  return folder + kSettingsFolderSeparator + SettingsFileName(mod_name);
}

}  // namespace modframe
