/*
 * Looks in a list value for signs that its writer meant something else, each test on its own and
 * without changing the value. The entry tests collect what matches and word it through Listed; the
 * example names come from one table looked up by mod and key.
 */
#include "list_advice.h"

#include <cstring>

#include "advice.h"
#include "modframe/key_value_file.h"
#include "printable.h"

namespace check {

namespace {

struct ExampleList {
  const char* mod;
  const char* key;
  std::vector<std::string> names;
};

// The example lists of the package's settings files and readme.
const std::vector<ExampleList>& ExampleLists() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<ExampleList> lists = {
      {"vornik.mod.enemy", "maps", {"MapOne", "MapTwo"}},
  };
  return lists;
}

std::string Listed(const std::vector<std::string>& names) {
  std::vector<std::string> quoted;
  for (const std::string& name : names) quoted.push_back(Quoted(name));
  return ListForSentence(quoted);
}

}  // namespace

const char* ListBrackets(const std::string& value) {
  static const char* const kPairs[] = {"[]", "()", "{}"};
  // front() and back() need at least one character, and a single bracket wraps nothing.
  if (value.size() < 2) return nullptr;
  for (const char* pair : kPairs) {
    if (value.front() == pair[0] && value.back() == pair[1]) return pair;
  }
  return nullptr;
}

std::string EntriesWithWildcards(const std::vector<std::string>& entries) {
  std::vector<std::string> wild;
  for (const std::string& entry : entries) {
    if (entry.find_first_of("*?") != std::string::npos) wild.push_back(entry);
  }
  return Listed(wild);
}

std::vector<std::string> ExampleNames(const std::string& mod, const std::string& key) {
  for (const ExampleList& list : ExampleLists()) {
    // Both must match exactly, letter case included; an unknown pair gives an empty list, so
    // ExampleEntries finds no match.
    if (mod == list.mod && key == list.key) return list.names;
  }
  return {};
}

std::string ExampleEntries(const std::string& mod, const std::string& key,
                           const std::vector<std::string>& entries) {
  std::vector<std::string> examples;
  for (const std::string& entry : entries) {
    for (const std::string& name : ExampleNames(mod, key)) {
      if (entry == name) examples.push_back(entry);
    }
  }
  return Listed(examples);
}

bool ContinuesList(const std::string& list_value, const std::string& line) {
  if (line.empty()) return false;
  // A separator at the end of the list line decides at once: after "MapOne," the next line counts
  // whatever it holds, unless it is empty.
  if (!list_value.empty() && list_value.back() == modframe::kListSeparator) return true;
  if (line.front() == modframe::kListSeparator) return true;
  // "MapTwo,MapThree" passes, but "a:b,c" does not, because "=" or ":" suggests a setting of its
  // own.
  return line.find(modframe::kListSeparator) != std::string::npos &&
         line.find_first_of("=:") == std::string::npos;
}

}  // namespace check
