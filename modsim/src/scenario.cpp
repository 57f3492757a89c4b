// Reading and checking a scenario.
#include "scenario.h"

#include <hostsim/kit.h>

#include "mod_list.h"
#include "statements.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace modsim {
namespace {

// "a, b, c".
std::string Listed(const std::vector<std::string>& names) {
  // The separator goes in front of each name once `out` holds something, so one name stands alone
  // and an empty list gives "".
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A word of the line: its text, unquoted, and whether it had quotes.
struct Token {
  // Quotes are dropped and escapes already resolved here, so `name="a b"` is held as `name=a b`
  // with `equals` at 4.
  std::string text;
  bool quoted = false;
  std::size_t equals = std::string::npos;  // the first '=' outside quotes: key=value
};

// Splits a line into words; false with `why` for an unterminated quote or a bad escape.
bool Tokenize(const std::string& line, std::vector<Token>* tokens, std::string* source,
              std::string* why) {
  // Quotes may open in the middle of a word, which lets `name="a b"` stay one token. `source` is
  // set only on success; a line that is blank or holds just a comment succeeds with no tokens.
  std::size_t i = 0;
  std::size_t end_of_code = line.size();
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // This test runs only where a word begins: `a #b` ends the code after `a`, while `a#b` is a
    // single word.
    if (c == '#') {
      end_of_code = i;
      break;
    }
    Token token;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        // Only the first '=' before any quote in the word splits it. `title="a=b"` has its key end
        // at 5, and `"a=b"` stays a positional word, which is how text holding '=' is passed.
        if (line[i] == '=' && token.equals == std::string::npos && !token.quoted) {
          token.equals = token.text.size();
        }
        token.text += line[i++];
        continue;
      }
      token.quoted = true;
      ++i;
      for (;;) {
        if (i >= line.size()) {
          *why = "expected a closing '\"' before the end of the line";
          return false;
        }
        const char q = line[i++];
        if (q == '"') break;
        if (q != '\\') {
          token.text += q;
          continue;
        }
        // The two escapes are the only ones taken, so a backslash inside quotes must be doubled:
        // "a\\b" gives a\b, and "a\b" is refused.
        if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
          *why = "expected '\\\"' or '\\\\' after a backslash inside quotes";
          return false;
        }
        token.text += line[i++];
      }
    }
    // The token is kept even when its text is empty, so `note ""` still counts as having its one
    // word.
    tokens->push_back(token);
  }
  *source = line.substr(0, end_of_code);
  // Trimming also removes the '\r' of a file with CRLF line ends, and the blanks between the code
  // and its comment.
  while (!source->empty() &&
         (source->back() == ' ' || source->back() == '\t' || source->back() == '\r')) {
    source->pop_back();
  }
  return true;
}

// Takes decimal or 0x hexadecimal with an optional minus, and leaves `*value` untouched on
// failure, which `Statement::Int` relies on for its fallback.
bool ParseInt(const std::string& text, std::int64_t* value) {
  if (text.empty()) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const char* digits = begin + (*begin == '-' ? 1 : 0);
  const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  // The base is chosen by hand rather than with base 0, which would read a leading zero as octal:
  // here "010" is 10, "0x10" is 16 and "-0x10" is -16.
  const long long parsed = std::strtoll(begin, &end, hex ? 16 : 10);
  if (errno || *end != '\0' || end == begin) return false;
  // The range joins signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF (4294967295) both
  // pass. That is why the result needs 64 bits.
  if (parsed < -2147483648LL || parsed > 4294967295LL) return false;
  *value = parsed;
  return true;
}

bool ParseFloat(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float parsed = std::strtof(text.c_str(), &end);
  // The whole text must be used up: "1.5" passes, "1.5s" stops at the 's' and fails, and "1e50"
  // fails because strtof reports a range error for it.
  if (errno || *end != '\0') return false;
  *value = parsed;
  return true;
}

// Keeps empty parts, so there is at least one part even for "". "1,,2" gives "1", "" and "2", and
// the number checks then refuse the empty one instead of skipping it.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Screen and world coordinates and sizes stay within this, so that no drawing position can
// overflow a 32-bit integer on its way to the frame.
constexpr float kCoordinateLimit = 100000;
constexpr std::int64_t kScreenLimit = 8192;

// `integers` selects the parser for all parts. The coordinate limit applies in both modes, so a
// part such as 100001 fails even though it fits in 32 bits.
bool AllNumbers(const std::vector<std::string>& parts, bool integers) {
  for (const std::string& part : parts) {
    std::int64_t i = 0;
    float f = 0;
    if (integers ? !ParseInt(part, &i) : !ParseFloat(part, &f)) return false;
    if (std::fabs(integers ? static_cast<float>(i) : f) > kCoordinateLimit) return false;
  }
  return true;
}

// Words for the error message in `Check`, which asks for a record by its kind.
const char* RecordKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kCharacter:
      return "character";
    case ValueKind::kIcon:
      return "icon";
    case ValueKind::kForm:
      return "form";
    case ValueKind::kElement:
      return "element";
    case ValueKind::kCell:
      return "cell";
    case ValueKind::kCooldown:
      return "cooldown";
    default:
      return "record";
  }
}

// Called only for statements whose single word is a kNewName. In the table those are the five
// named here and `cooldown`, so the last return stands for `cooldown`; a new record statement
// needs its own branch.
ValueKind DeclaredKind(const std::string& keyword) {
  if (keyword == "character") return ValueKind::kCharacter;
  if (keyword == "icon") return ValueKind::kIcon;
  if (keyword == "form") return ValueKind::kForm;
  if (keyword == "element") return ValueKind::kElement;
  if (keyword == "cell") return ValueKind::kCell;
  return ValueKind::kCooldown;
}

// The parse state across lines: records declared so far and mods started.
struct Context {
  // One map serves every kind of record, so a form and a character cannot share a name.
  std::map<std::string, ValueKind> records;
  // `stop` does not take names out of this set: a mod that was stopped can neither be started
  // again nor be given settings later in the scenario.
  std::set<std::string> started;
};

// Checks one value against its kind; "" when it fits, else what was expected.
std::string Check(ValueKind kind, const std::string& value, const std::string& what,
                  const Context& context) {
  const std::string got = ", got '" + value + "'";
  switch (kind) {
    case ValueKind::kText:
      return {};
    case ValueKind::kInt: {
      std::int64_t v;
      return ParseInt(value, &v) ? std::string()
                                 : "expected a 32-bit whole number for " + what + got;
    }
    case ValueKind::kFloat: {
      float v;
      return ParseFloat(value, &v) ? std::string() : "expected a number for " + what + got;
    }
    case ValueKind::kPoint2:
    case ValueKind::kPoint3: {
      const std::size_t n = kind == ValueKind::kPoint2 ? 2 : 3;
      // A point needs the exact number of parts: "10,20" fits kPoint2, while kPoint3 refuses it
      // for want of a third.
      const std::vector<std::string> parts = Split(value, ',');
      if (parts.size() == n && AllNumbers(parts, false)) return {};
      return std::string("expected ") + (n == 2 ? "X,Y" : "X,Y,Z") +
             " (numbers from -100000 to 100000) for " + what + got;
    }
    case ValueKind::kSize: {
      // Since 'x' is the separator, sizes can be written in decimal only: "0x10x20" splits into
      // three parts and is refused.
      const std::vector<std::string> parts = Split(value, 'x');
      if (parts.size() == 2 && AllNumbers(parts, true)) return {};
      return "expected WxH (e.g. 800x600, each from -100000 to 100000) for " + what + got;
    }
    case ValueKind::kIntList:
      return AllNumbers(Split(value, ','), true)
                 ? std::string()
                 : "expected whole numbers separated by commas for " + what + got;
    // Uses `ParseInt` directly and not `AllNumbers`, because these are raw 32-bit words:
    // 0xFFFFFFFF must pass here, though it is far beyond the coordinate limit.
    case ValueKind::kWordList: {
      for (const std::string& part : Split(value, ',')) {
        std::int64_t word;
        if (!ParseInt(part, &word)) {
          return "expected 32-bit words separated by commas (each decimal or 0x hexadecimal) "
                 "for " +
                 what + got;
        }
      }
      return {};
    }
    case ValueKind::kMod:
      for (const std::string& name : ModShortNames()) {
        if (value == name) return {};
      }
      return "expected a mod (" + Listed(ModShortNames()) + ") for " + what + got;
    case ValueKind::kKitMod: {
      std::string kit;
      // The accepted names come from the host's routine table, and the same loop collects them for
      // the message, which says "none yet" when the table is empty.
      for (const hostsim::RoutineRow& routine : hostsim::KitRoutines()) {
        if (value == routine.mod) return {};
        kit += (kit.empty() ? "" : ", ") + std::string(routine.mod);
      }
      return "expected a mod made with scripts/new-mod (" + (kit.empty() ? "none yet" : kit) +
             ") for " + what + got;
    }
    case ValueKind::kNewName: {
      // An unquoted word with '=' has already been taken as an option, so '=' can reach this test
      // only from inside quotes.
      if (value.empty() || value.find_first_of(",=") != std::string::npos) {
        return "expected a record name (no ',' or '=') for " + what + got;
      }
      if (context.records.count(value)) return "the name '" + value + "' is already declared";
      return {};
    }
    default: {
      // The kinds left over are references to records. The name must be known and of the wanted
      // kind: after `form bar name=frmBar`, the line `player bar` is refused because `bar` is a
      // form.
      const auto found = context.records.find(value);
      if (found != context.records.end() && found->second == kind) return {};
      const std::string record = RecordKindName(kind);
      const char* article = record[0] == 'i' || record[0] == 'e' ? "an " : "a ";
      return std::string("expected ") + article + record + " declared on an earlier line for " +
             what + got;
    }
  }
}

// Checks one tokenized line; "" when it is a good statement.
std::string CheckStatement(const std::vector<Token>& tokens, Statement* statement,
                           Context* context) {
  // Fills `statement` while checking, so after an error it is only partly filled and must be
  // dropped. Options are checked as they are met, then the required ones, then the positional
  // words, and last the rules that depend on earlier lines.
  statement->keyword = tokens[0].text;
  const StatementRule* rule = FindStatementRule(statement->keyword);
  if (!rule) {
    return "expected a statement (" + StatementKeywords() + "), got '" + statement->keyword + "'";
  }
  const std::string usage = std::string(" (usage: ") + rule->usage + ")";
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    const std::size_t equals = token.equals;
    if (equals == std::string::npos) {
      statement->words.push_back(token.text);
      continue;
    }
    const std::string key = token.text.substr(0, equals);
    // Everything after the first '=' is the value, further '=' signs included.
    std::string value = token.text.substr(equals + 1);
    const OptionRule* option = nullptr;
    for (const OptionRule& candidate : rule->options) {
      if (key == candidate.key) option = &candidate;
    }
    if (!option) return "'" + statement->keyword + "' has no option '" + key + "='" + usage;
    if (statement->options.count(key)) return "the option '" + key + "=' is given twice";
    const std::string bad = Check(option->kind, value, "'" + key + "='", *context);
    if (!bad.empty()) return bad;
    statement->options[key] = value;
  }
  for (const OptionRule& option : rule->options) {
    if (option.required && !statement->options.count(option.key)) {
      return "expected the option '" + std::string(option.key) + "='" + usage;
    }
  }
  const std::size_t want = rule->words.size();
  const std::size_t have = statement->words.size();
  // A repeating last word sets only a minimum: `start` alone is refused, `start clock enemy` is
  // accepted.
  if (have < want || (have > want && !rule->last_repeats)) {
    return "expected " + std::to_string(want) + (rule->last_repeats ? " or more" : "") +
           " word(s) after '" + statement->keyword + "', got " + std::to_string(have) + usage;
  }
  for (std::size_t i = 0; i < have; ++i) {
    // Words past the end of the rule take the kind of its last word, so in `start clock enemy` the
    // second is checked as a mod too. With no words in the rule the loop does not run, as the
    // count test has already refused extras.
    const ValueKind kind = rule->words[i < want ? i : want - 1];
    const std::string bad =
        Check(kind, statement->words[i], "word " + std::to_string(i + 1), *context);
    if (!bad.empty()) return bad;
  }
  // What the order of lines must respect.
  const std::string& keyword = statement->keyword;
  if (keyword == "form" || keyword == "element") {
    // Place and size together make a rectangle, so one without the other is refused.
    if (statement->Has("at") != statement->Has("size")) {
      return "expected both 'at=' and 'size=' (or neither)" + usage;
    }
    if (keyword == "element" && statement->Has("at") && !statement->Has("form")) {
      return "expected 'form=' with 'at=': an element is placed inside its form" + usage;
    }
  }
  if (keyword == "call" && statement->Has("args")) {
    // The word has passed the kKitMod check, so its mod is in the host's routine table and the
    // lookup can be dereferenced.
    const hostsim::RoutineRow& routine = *hostsim::KitRoutineOf(statement->words[0]);
    const std::size_t given = Split(statement->Text("args"), ',').size();
    if (given > routine.arg_words) {
      return std::string(routine.name) + " takes " + std::to_string(routine.arg_words) +
             " argument word(s), got " + std::to_string(given) + " in 'args='" + usage;
    }
  }
  if (keyword == "screen") {
    const std::vector<std::string> size = Split(statement->words[0], 'x');
    // The kSize check has already proved two whole numbers within ±100000, so stoll cannot throw.
    // It does let zero and negative sizes through, which is why both ends are tested below.
    const std::int64_t w = std::stoll(size[0]), h = std::stoll(size[1]);
    if (w < 1 || h < 1 || w > kScreenLimit || h > kScreenLimit) {
      return "expected a screen from 1x1 to 8192x8192, got '" + statement->words[0] + "'";
    }
  }
  if (keyword == "settings") {
    const std::string& mod = statement->words[0];
    if (SettingsNameOf(mod).empty()) {
      return "expected a mod with a settings file (" + Listed(ModsWithSettings()) + "), got '" +
             mod + "'";
    }
    // A mod's settings lines have to stand above its `start`; `settings clock "..."` below `start
    // clock` is an error.
    if (context->started.count(mod)) {
      return "settings of '" + mod + "' must come before it is started";
    }
  }
  if (keyword == "start") {
    for (const std::string& mod : statement->words) {
      if (context->started.count(mod)) return "the mod '" + mod + "' is already started";
      // Inserting inside the loop also catches a repeat on the same line: `start clock clock`
      // fails at the second word.
      context->started.insert(mod);
    }
  }
  if (keyword == "stop") {
    for (const std::string& mod : statement->words) {
      if (!context->started.count(mod)) return "expected a started mod, got '" + mod + "'";
    }
  }
  // The name is registered only after the whole line has passed, so a statement cannot refer to
  // the record it declares itself.
  if (rule->words.size() == 1 && rule->words[0] == ValueKind::kNewName) {
    context->records[statement->words[0]] = DeclaredKind(keyword);
  }
  return {};
}

}  // namespace

std::int64_t Statement::Int(const std::string& key, std::int64_t fallback) const {
  std::int64_t value = fallback;
  // A value that is present has passed the check for its kind, so the result of `ParseInt` is not
  // looked at; the fallback is for an option that was left out.
  if (Has(key)) ParseInt(Text(key), &value);
  return value;
}

float Statement::Float(const std::string& key, float fallback) const {
  float value = fallback;
  if (Has(key)) ParseFloat(Text(key), &value);
  return value;
}

// Reads points and sizes alike: without a comma the separator is 'x', so "800x600" gives 800 and
// 600, and "1,2,3" gives three values. A missing option gives an empty vector, so test for it
// before indexing.
std::vector<float> Statement::Floats(const std::string& key) const {
  std::vector<float> values;
  if (!Has(key)) return values;
  const char separator = Text(key).find(',') == std::string::npos ? 'x' : ',';
  for (const std::string& part : Split(Text(key), separator)) {
    float value = 0;
    ParseFloat(part, &value);
    values.push_back(value);
  }
  return values;
}

std::vector<std::int64_t> Statement::Ints(const std::string& key) const {
  std::vector<std::int64_t> values;
  if (!Has(key)) return values;
  const char separator = Text(key).find(',') == std::string::npos ? 'x' : ',';
  for (const std::string& part : Split(Text(key), separator)) {
    std::int64_t value = 0;
    ParseInt(part, &value);
    values.push_back(value);
  }
  return values;
}

// `i` counts from 0 after the keyword, and `at` throws when the statement has fewer words.
std::int64_t Statement::WordInt(std::size_t i) const {
  std::int64_t value = 0;
  ParseInt(words.at(i), &value);
  return value;
}

bool ParseScenario(const std::string& file, const std::string& text, Scenario* scenario,
                   ParseError* error) {
  // Stops at the first bad line. The statements before it remain in `scenario`, so the caller must
  // go by the return value.
  scenario->file = file;
  scenario->statements.clear();
  Context context;
  int line_number = 0;
  std::size_t start = 0;
  // With `<=` an empty text, or the piece after a final newline, is still handled as one blank
  // line, which yields no statement. At the last line `end` is the text's size, so `start` passes
  // it and the loop ends.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // The number parsers work on C strings and would stop at a NUL, taking what comes before it
    // for the whole value.
    if (line.find('\0') != std::string::npos) {
      *error = {file, line_number, "expected text, got a NUL byte"};
      return false;
    }
    std::vector<Token> tokens;
    Statement statement;
    std::string why;
    if (!Tokenize(line, &tokens, &statement.source, &why)) {
      *error = {file, line_number, why};
      return false;
    }
    // Blank and comment lines are skipped after `line_number` has gone up, so reported line
    // numbers match the file.
    if (tokens.empty()) continue;
    statement.line = line_number;
    why = CheckStatement(tokens, &statement, &context);
    if (!why.empty()) {
      *error = {file, line_number, why};
      return false;
    }
    scenario->statements.push_back(std::move(statement));
  }
  return true;
}

const std::vector<std::string>& ModShortNames() {
  // Built from the list macro on the first call and kept for the program's life, so the returned
  // reference stays valid.
  static const std::vector<std::string> names = MODS_ALL_NAMES;
  return names;
}

const std::vector<std::string>& ModsWithSettings() {
  static const std::vector<std::string> names = MODS_WITH_SETTINGS_NAMES;
  return names;
}

std::string SettingsNameOf(const std::string& short_name) {
  // Only exact names from the list get a prefix. `CheckStatement` uses the empty result to refuse
  // `settings` for a mod that reads no file.
  for (const std::string& name : ModsWithSettings()) {
    if (short_name == name) return "vornik.mod." + short_name;
  }
  return {};
}

}  // namespace modsim
