// The name-to-link bindings of the social links: reading them from the settings file, and
// finding the link of a control by its name.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "modframe/frame.h"
#include "modframe/settings_file.h"

namespace social_mod {

inline constexpr char kModName[] = "vornik.mod.social";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

struct LinkTable {
  // Control name folded to lower case (A-Z only) -> link as written, whitespace removed.
  std::map<std::string, std::string> links;
  // Length of the longest name in `links`: a longer control name cannot have a link.
  std::size_t longest_name = 0;
};

// What became of one line of the file.
struct BindingReading {
  std::size_t number = 0;
  bool bound = false;  // the line had a "=": `name` is bound to `link`
  std::string text;    // the line without whitespace
  std::string name;    // folded
  std::string link;
};

// Adds the binding of one settings line, "name=link" with whitespace anywhere: the name ends
// at the first "=", the link is everything after it. A later binding of the same name replaces
// an earlier one; a line without "=" adds nothing. `line` is used up.
void AddBinding(std::string& line, LinkTable& table, BindingReading* reading = nullptr);

// Told about each line and how the file was read; the mod passes none.
class LinkTableObserver : public modframe::SettingsFileObserver {
 public:
  virtual void OnReading(const BindingReading& reading) = 0;

 protected:
  ~LinkTableObserver() = default;
};

// Replaces `table` with the bindings of the file at `path`; a file that cannot be opened gives
// the empty table.
void ReadLinkTable(const char* path, LinkTable& table, LinkTableObserver* observer = nullptr);

// The link of the control named `name` (a NUL-terminated text), or null. `folded` is scratch
// for the folded copy of the name; with its capacity at least table.longest_name, finding a
// link allocates nothing.
const std::string* FindLink(const LinkTable& table, const char* name, std::string& folded);

}  // namespace social_mod
