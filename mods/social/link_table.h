// The name-to-link bindings of the social links: reading them from the settings file, and
// finding the link of a control by its name.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace social_mod {

struct LinkTable {
  // Control name folded to lower case (A-Z only) -> link as written, whitespace removed.
  std::map<std::string, std::string> links;
  // Length of the longest name in `links`: a longer control name cannot have a link.
  std::size_t longest_name = 0;
};

// Adds the binding of one settings line, "name=link" with whitespace anywhere: the name ends
// at the first "=", the link is everything after it. A later binding of the same name replaces
// an earlier one; a line without "=" adds nothing. `line` is used up.
void AddBinding(std::string& line, LinkTable& table);

// Replaces `table` with the bindings of the file at `path`; a file that cannot be opened gives
// the empty table.
void ReadLinkTable(const char* path, LinkTable& table);

// The link of the control named `name` (a NUL-terminated text), or null. `folded` is scratch
// for the folded copy of the name; with its capacity at least table.longest_name, finding a
// link allocates nothing.
const std::string* FindLink(const LinkTable& table, const char* name, std::string& folded);

}  // namespace social_mod
