// The name-to-link bindings of the social links: reading them from the settings file, and
// finding the link of a control by its name.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "modframe/frame.h"
#include "modframe/settings_file.h"
#include "modframe/settings_listener.h"
#include "modframe/text.h"

namespace social_mod {

inline constexpr char kModName[] = "vornik.mod.social";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

struct NoBindingLines {};

struct LinkTable {
  // Control name folded to lower case (A-Z only) -> link as written, whitespace removed.
  std::map<std::string, std::string> links;
  // Length of the longest name in `links`: a longer control name cannot have a link.
  std::size_t longest_name = 0;
};

// Adds the binding of one settings line without whitespace, "name=link" with its first "="
// at `equals`: the name is folded, the link is everything after the "=". A later binding of the
// same name replaces an earlier one. `line` is used up.
void AddBinding(std::string& line, std::size_t equals, LinkTable& table);

// The bindings of the file at `path`: one per line that holds a "=" once its whitespace is
// gone; a file that cannot be opened gives the empty table.
LinkTable ReadLinkTable(const char* path);

// The same reading, telling `listener` every decision.
template <typename Listener>
LinkTable ReadLinkTable(const char* path, Listener& listener) {
  LinkTable table;
  modframe::SettingsFile file(path, listener.file_observer());
  if (!file.is_open()) return table;
  // Listening only: the line that bound each name last.
  std::conditional_t<Listener::kListens, std::map<std::string, std::size_t>, NoBindingLines>
      bound_on{};
  std::string line;
  for (std::size_t number = 1; file.ReadLine(line); ++number) {
    modframe::RemoveWhitespace(line);
    const std::size_t equals = line.find('=');
    if constexpr (Listener::kListens) {
      modframe::Reading told;
      told.line = number;
      told.text = line;
      told.kind = line.empty()                  ? modframe::ReadingKind::kBlank
                  : equals == std::string::npos ? modframe::ReadingKind::kNoSeparator
                                                : modframe::ReadingKind::kBound;
      std::string name;
      if (equals != std::string::npos) {
        name = line.substr(0, equals);
        modframe::LowerAsciiLetters(name);
        told.key = name;
        told.value = std::string_view(line).substr(equals + 1);
        std::size_t& last = bound_on[name];
        if (last != 0) {
          told.kind = modframe::ReadingKind::kOverride;
          told.earlier = last;
          listener.Tell(told);
          told.kind = modframe::ReadingKind::kBound;
        }
        last = number;
      }
      listener.Tell(told);
    }
    if (equals != std::string::npos) AddBinding(line, equals, table);
  }
  return table;
}

// The link of the control named `name` (a NUL-terminated text), or null. `folded` is scratch
// for the folded copy of the name; with its capacity at least table.longest_name, finding a
// link allocates nothing.
const std::string* FindLink(const LinkTable& table, const char* name, std::string& folded);

}  // namespace social_mod
