// The statements of the scenario language: each keyword with its positional words and its
// options, and what each must look like. ParseScenario checks every line against this table.
#pragma once

#include <string>
#include <vector>

namespace modsim {

// What a word or an option value must look like.
enum class ValueKind {
  kText,       // anything
  kInt,        // decimal or 0x hexadecimal, optional '-'
  kFloat,      // a decimal number
  kPoint2,     // x,y (numbers)
  kPoint3,     // x,y,z
  kSize,       // WxH
  kIntList,    // a,b,c (numbers from -100000 to 100000)
  kWordList,   // a,b,c of 32-bit words, each decimal or 0x hexadecimal, optional '-'
  kMod,        // a mod's short name
  kKitMod,     // a mod made with scripts/new-mod: the routine laid out for it is called
  kCharacter,  // a record declared earlier, of this kind
  kIcon,
  kForm,
  kElement,
  kCell,
  kCooldown,
  kNewName,  // the name of the record this line declares
};

struct OptionRule {
  const char* key;
  ValueKind kind;
  bool required;
};

struct StatementRule {
  const char* keyword;
  std::vector<ValueKind> words;  // positional words in order
  bool last_repeats;             // the last word may occur more than once
  std::vector<OptionRule> options;
  const char* usage;
};

// Every statement, in the order docs/modsim.md lists them.
const std::vector<StatementRule>& StatementRules();
// The rule of a keyword, or null.
const StatementRule* FindStatementRule(const std::string& keyword);
// All keywords, comma-separated, for the message about an unknown one.
std::string StatementKeywords();

}  // namespace modsim
