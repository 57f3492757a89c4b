/*
 * Turns settings lines into a map from folded names to links and looks control names up in it.
 * Both sides fold with the same routine, so A-Z case does not matter, and the longest name noted
 * while reading lets a lookup turn down longer names early.
 */
#include "link_table.h"

#include "modframe/settings_file.h"
#include "modframe/text.h"

namespace social_mod {

void AddBinding(std::string& line, LinkTable& table, BindingReading* reading) {
  modframe::RemoveWhitespace(line);
  if (reading != nullptr) reading->text = line;
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return;  // an empty line has none either

  std::string name = line.substr(0, equals);
  modframe::LowerAsciiLetters(name);
  if (name.size() > table.longest_name) table.longest_name = name.size();
  if (reading != nullptr) {
    reading->bound = true;
    reading->name = name;
    reading->link = line.substr(equals + 1);
  }
  // Moved last, since the length and the reading need the name intact.
  table.links[std::move(name)] = line.substr(equals + 1);
}

void ReadLinkTable(const char* path, LinkTable& table, LinkTableObserver* observer) {
  // Also resets longest_name, which otherwise only grows.
  table = LinkTable{};
  modframe::SettingsFile file(path, observer);
  if (!file.is_open()) return;
  std::string line;
  if (observer == nullptr) {
    while (file.ReadLine(line)) AddBinding(line, table);
    return;
  }
  for (std::size_t number = 1; file.ReadLine(line); ++number) {
    BindingReading reading;
    reading.number = number;
    AddBinding(line, table, &reading);
    observer->OnReading(reading);
  }
}

const std::string* FindLink(const LinkTable& table, const char* name, std::string& folded) {
  // With a longest bound name of 5, a 9-character name stops the count at 6 and is rejected, its
  // tail unread.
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
