// The scenario language: a plain-text file, one statement per line. A statement is a keyword,
// then positional words and key=value options; words holding spaces are quoted ("a b", with \"
// and \\ inside); '#' outside quotes starts a comment. ParseScenario checks every line (keyword,
// arity, option names, number forms, references to records declared earlier) before anything
// runs, so a bad scenario never starts a mod. docs/modsim.md lists the statements.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace modsim {

// One checked statement. Numbers are already converted; names of records refer to records
// declared by an earlier line.
struct Statement {
  int line = 0;
  std::string source;                          // the line as written, without its comment
  std::string keyword;                         // e.g. "nameplate"
  std::vector<std::string> words;              // positional words, unquoted
  std::map<std::string, std::string> options;  // key -> value as written, unquoted

  // Typed access to what ParseScenario has checked.
  bool Has(const std::string& key) const { return options.count(key) != 0; }
  const std::string& Text(const std::string& key) const { return options.at(key); }
  std::int64_t Int(const std::string& key, std::int64_t fallback = 0) const;
  float Float(const std::string& key, float fallback = 0.0f) const;
  std::vector<float> Floats(const std::string& key) const;       // "x,y[,z]"
  std::vector<std::int64_t> Ints(const std::string& key) const;  // "a,b,..."
  std::int64_t WordInt(std::size_t i) const;
};

struct ParseError {
  std::string file;
  int line = 0;
  std::string message;  // what was expected, e.g. "expected a number for 'id=', got 'x'"
  std::string Describe() const { return file + ":" + std::to_string(line) + ": " + message; }
};

struct Scenario {
  std::string file;
  std::vector<Statement> statements;
};

// Parses and checks the whole text; false with `error` set at the first bad line.
bool ParseScenario(const std::string& file, const std::string& text, Scenario* scenario,
                   ParseError* error);

// Every mod by short name ("clock" ...), in the order of cmake/ModList.cmake.
const std::vector<std::string>& ModShortNames();
// The mods that read a settings file.
const std::vector<std::string>& ModsWithSettings();
// The settings name of a mod with a settings file ("vornik.mod.clock"), or "" if it has none.
std::string SettingsNameOf(const std::string& short_name);

}  // namespace modsim
