// A list value's entries against what the player most likely meant: brackets around the list,
// a wildcard (the lists have none), the package's own example names, a list wrapped onto the
// next line.
#pragma once

#include <string>
#include <vector>

namespace check {

// What wraps the whole list, "[" and "]", "(" and ")" or "{" and "}"; null when nothing does.
const char* ListBrackets(const std::string& value);

// The entries that hold a wildcard ("*", "?"), for a sentence; empty when none does.
std::string EntriesWithWildcards(const std::vector<std::string>& entries);

// The entries that are names of the package's example for `key` of `mod`'s file (mod_enemy's
// maps=MapOne,MapTwo), for a sentence; empty when none is.
std::string ExampleEntries(const std::string& mod, const std::string& key,
                           const std::vector<std::string>& entries);

// The example names of `key` of `mod`'s file; empty when it has none.
std::vector<std::string> ExampleNames(const std::string& mod, const std::string& key);

// True when a line without "=" after a list line looks like the list's continuation: the list
// line ended in "," or this one starts with one, or it is names between ",".
bool ContinuesList(const std::string& list_value, const std::string& line);

}  // namespace check
