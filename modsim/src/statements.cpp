// The table of statements.
#include "statements.h"

namespace modsim {

// Each row gives the keyword, the kinds of its positional words, whether the last word may repeat,
// its options (key, kind, required or not) and the usage text for error messages. `CheckStatement`
// is driven by these rows: `nameplate hero at=1,2,3` passes when `hero` is a character from an
// earlier line, and fails without `at=`. The usage text is written by hand, so it must be changed
// along with the words and options.
const std::vector<StatementRule>& StatementRules() {
  // A row alone covers word counts, kinds and required options. Rules that tie options or lines
  // together, such as `at` with `size` or `settings` before `start`, are tested by keyword in
  // `CheckStatement`, so renaming one of those keywords here would silently switch its test off. A
  // row whose only word is a kNewName declares a record, and `DeclaredKind` must know its keyword.
  static const std::vector<StatementRule> rules = {
      // Set-up.
      {"screen", {ValueKind::kSize}, false, {}, "screen WxH"},
      {"settings", {ValueKind::kMod, ValueKind::kText}, false, {}, "settings MOD \"line\""},
      {"start", {ValueKind::kMod}, true, {}, "start MOD..."},
      {"stop", {ValueKind::kMod}, true, {}, "stop MOD..."},
      // Records.
      {"character",
       {ValueKind::kNewName},
       false,
       {{"id", ValueKind::kInt, true},
        {"name", ValueKind::kText, false},
        {"kind", ValueKind::kInt, false},
        {"group3228", ValueKind::kInt, false},
        {"group1252", ValueKind::kInt, false},
        {"group1320", ValueKind::kInt, false},
        {"rule", ValueKind::kInt, false},
        {"flags", ValueKind::kInt, false},
        {"title", ValueKind::kInt, false},
        {"height", ValueKind::kFloat, false},
        {"query", ValueKind::kInt, false},
        {"colour", ValueKind::kInt, false}},
       "character NAME id=N [name=\"shown name\"] [kind=N] [group3228=N] [group1252=N] "
       "[group1320=N] [rule=N] [flags=N] [title=ITEM] [height=F] [query=N] [colour=ARGB]"},
      {"player", {ValueKind::kCharacter}, false, {}, "player CHARACTER"},
      {"item",
       {ValueKind::kInt},
       false,
       {{"type", ValueKind::kInt, true},
        {"title_colour", ValueKind::kText, false},
        {"name_colour", ValueKind::kText, false},
        {"title", ValueKind::kText, false}},
       "item ID type=N [title_colour=HEX] [name_colour=HEX] [title=\"text\"]"},
      {"param", {ValueKind::kInt}, false, {{"plus", ValueKind::kInt, true}}, "param VALUE plus=N"},
      {"icon",
       {ValueKind::kNewName},
       false,
       {{"item", ValueKind::kInt, true},
        {"gate", ValueKind::kInt, false},
        {"marker", ValueKind::kInt, false},
        {"level", ValueKind::kInt, false},
        {"param", ValueKind::kInt, false},
        {"parts", ValueKind::kIntList, false}},
       "icon NAME item=ID [gate=N] [marker=N] [level=N] [param=N] [parts=a,b,c,d,e]"},
      {"form",
       {ValueKind::kNewName},
       false,
       {{"name", ValueKind::kText, true},
        {"at", ValueKind::kPoint2, false},
        {"size", ValueKind::kSize, false},
        {"title", ValueKind::kText, false}},
       "form NAME name=frmName [at=X,Y size=WxH] [title=\"text\"]"},
      {"element",
       {ValueKind::kNewName},
       false,
       {{"name", ValueKind::kText, true},
        {"form", ValueKind::kForm, false},
        {"at", ValueKind::kPoint2, false},
        {"size", ValueKind::kSize, false},
        {"caption", ValueKind::kText, false}},
       "element NAME name=labName [form=FORM] [at=X,Y size=WxH] [caption=\"text\"]"},
      {"cell",
       {ValueKind::kNewName},
       false,
       {{"form", ValueKind::kForm, false}},
       "cell NAME [form=FORM]"},
      {"cooldown",
       {ValueKind::kNewName},
       false,
       {{"first", ValueKind::kFloat, true}, {"second", ValueKind::kFloat, true}},
       "cooldown NAME first=SECONDS second=SECONDS"},
      // Events.
      {"enter-map", {ValueKind::kText}, false, {}, "enter-map \"Map name\""},
      {"enter-given-map", {ValueKind::kText}, false, {}, "enter-given-map \"Fallback map name\""},
      {"server-time", {ValueKind::kText}, false, {}, "server-time \"[MM-DD hh:mm:ss:n]\""},
      {"ticks", {ValueKind::kInt}, false, {}, "ticks MILLISECONDS"},
      {"label-lookup", {}, false, {}, "label-lookup"},
      {"clock-update", {ValueKind::kInt}, false, {}, "clock-update MILLISECONDS"},
      {"nameplate",
       {ValueKind::kCharacter},
       false,
       {{"at", ValueKind::kPoint3, true}},
       "nameplate CHARACTER at=X,Y,Z"},
      {"item-icon",
       {ValueKind::kIcon},
       false,
       {{"at", ValueKind::kPoint2, true}, {"box", ValueKind::kSize, false}},
       "item-icon ICON at=X,Y [box=WxH]"},
      {"skill",
       {ValueKind::kCell},
       false,
       {{"at", ValueKind::kPoint2, true}, {"cooldown", ValueKind::kCooldown, false}},
       "skill CELL at=X,Y [cooldown=COOLDOWN]"},
      {"power-message",
       {},
       false,
       {{"id", ValueKind::kInt, true},
        {"power", ValueKind::kInt, true},
        {"colour", ValueKind::kInt, true},
        {"own", ValueKind::kIntList, false}},
       "power-message id=N power=N colour=ARGB [own=a,b,...]"},
      {"remove", {ValueKind::kCharacter}, false, {}, "remove CHARACTER"},
      {"hostile",
       {ValueKind::kCharacter, ValueKind::kCharacter},
       false,
       {},
       "hostile CHARACTER CHARACTER"},
      {"click", {ValueKind::kElement}, false, {}, "click ELEMENT"},
      {"title", {ValueKind::kInt}, false, {{"at", ValueKind::kPoint2, true}}, "title ITEM at=X,Y"},
      {"call",
       {ValueKind::kKitMod},
       false,
       {{"this", ValueKind::kInt, false}, {"args", ValueKind::kWordList, false}},
       "call MOD [this=N] [args=a,b,...]"},
      {"frame", {}, false, {}, "frame"},
      {"render", {}, false, {}, "render"},
      {"png", {ValueKind::kText}, false, {}, "png \"file.png\""},
      {"note", {ValueKind::kText}, false, {}, "note \"text for the log\""},
  };
  // The table is built once and never changed, so references and pointers into it stay good for
  // the whole run; `FindStatementRule` hands out such pointers.
  return rules;
}

// Compares the whole keyword, case included: `frame` is found, `Frame` and `fram` are not. The
// rows are tried in table order, so if two had the same keyword the first would win.
const StatementRule* FindStatementRule(const std::string& keyword) {
  for (const StatementRule& rule : StatementRules()) {
    if (keyword == rule.keyword) return &rule;
  }
  // Null means an unknown keyword. `CheckStatement` tests for it before it touches the rule, and
  // any other caller has to do the same.
  return nullptr;
}

// Serves the message for an unknown keyword. Because it reads the table itself, a new row shows up
// there without further work, in table order: "screen, settings, start, stop, character" and so
// on.
std::string StatementKeywords() {
  std::string out;
  for (const StatementRule& rule : StatementRules())
    out += std::string(out.empty() ? "" : ", ") + rule.keyword;
  // The last keyword has no separator after it, since ", " is put before each one except the
  // first.
  return out;
}

}  // namespace modsim
