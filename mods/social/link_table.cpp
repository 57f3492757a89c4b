/*
 * Settings lines are split into a folded name and its link, and lookups fold the control's name
 * the same way, so ASCII case never decides a match.
 */
#include "link_table.h"

#include "modframe/settings_file.h"
#include "modframe/text.h"

namespace social_mod {

void AddBinding(std::string& line, std::size_t equals, LinkTable& table) {
  std::string name = line.substr(0, equals);
  modframe::LowerAsciiLetters(name);
  // Must precede the move below, which gives the name's contents away.
  if (name.size() > table.longest_name) table.longest_name = name.size();
  table.links[std::move(name)] = line.substr(equals + 1);
}

LinkTable ReadLinkTable(const char* path) {
  modframe::NoListener none;
  return ReadLinkTable(path, none);
}

const std::string* FindLink(const LinkTable& table, const char* name, std::string& folded) {
  // With a longest name of 4, "abcdefg" stops the scan at length 5 and is rejected.
  std::size_t length = 0;
  while (length <= table.longest_name && name[length] != '\0') ++length;
  // A name longer than every bound one has no link; it is not even copied.
  if (length > table.longest_name) return nullptr;

  folded.assign(name, length);
  modframe::LowerAsciiLetters(folded);
  const auto found = table.links.find(folded);
  return found == table.links.end() ? nullptr : &found->second;
}

}  // namespace social_mod
