// A key=value file, checked from its mod's declaration alone: the keys, their kinds, where
// each value is shown, and the reader's own reports.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "advice.h"
#include "checks.h"
#include "colour_words.h"
#include "file_trace.h"
#include "list_advice.h"
#include "modframe/key_value_file.h"
#include "modframe/settings_path.h"
#include "modframe/text.h"
#include "number_advice.h"
#include "other_files.h"
#include "pasted_text.h"
#include "printable.h"
#include "several_settings.h"
#include "value_advice.h"

namespace check {

namespace {

// The largest screen the tool checks the warning picture against.
constexpr std::int64_t kScreenWidth = 3840;
constexpr std::int64_t kScreenHeight = 2160;

using modframe::KeyInfo;
using modframe::KeyKind;
using modframe::KeyValue;
using modframe::KeyValueFileView;
using modframe::Shown;

// The entries are joined with a bare "," as a list line holds them, so an empty name stays
// visible: "a", "" and "b" show as "a,,b". An empty list gets words of its own, since a blank
// value would look like a mistake in the report.
std::string ListText(const std::vector<std::string>& list) {
  if (list.empty()) return "(none)";
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) text += (i == 0 ? "" : ",") + list[i];
  return GameText(text);
}

// A key's value as the report shows it.
std::string Shown(const KeyInfo& key, const KeyValue& value) {
  // This function and the modframe type share the name Shown. Shown::kColour and its like still
  // find the type, because a name before "::" is not looked up among functions. A kind outside the
  // cases falls through to the empty string below.
  switch (key.kind) {
    case KeyKind::kSwitch:
      return value.on ? "true" : "false";
    case KeyKind::kDecimal:
      return std::to_string(value.number);
    case KeyKind::kHex:
      return HexDigits(value.number);
    case KeyKind::kList:
      return ListText(value.list);
    case KeyKind::kText:
      return GameText(value.text);
  }
  return std::string();
}

// "a map", "an entry".
std::string WithArticle(const std::string& noun) {
  // The empty test has to come first: noun[0] of an empty string is the null character, and strchr
  // finds that at the end of "aeiou", so an empty noun would count as starting with a vowel.
  const bool vowel = !noun.empty() && std::strchr("aeiou", noun[0]) != nullptr;
  return (vowel ? "an " : "a ") + noun;
}

// The on words are judged by the mod framework's own ParseBool, the off words by comparing the
// lowered text with its table. Text that is neither gives false for both values of `on`; Switch
// and ValueFits ask twice to find such text.
bool IsSwitchWord(const std::string& text, bool on) {
  const std::string lowered = Lowered(text);
  if (on) return modframe::ParseBool(text);
  for (const char* word : modframe::kSwitchOffWords) {
    if (lowered == word) return true;
  }
  return false;
}

// "maps", "entries": the plural of a list's item.
std::string PluralOf(const std::string& noun) {
  // "entry" ends in "y" after the consonant "r", so it becomes "entr" + "ies"; "bay" has a vowel
  // there and just takes an "s". The size test keeps the look at the last letter but one inside
  // the string.
  if (noun.size() > 1 && noun.back() == 'y' &&
      std::strchr("aeiou", noun[noun.size() - 2]) == nullptr) {
    return noun.substr(0, noun.size() - 1) + "ies";
  }
  return noun + "s";
}

// "1, true or yes": the words that switch on, for a sentence.
std::string OnWords() {
  std::string list;
  const std::size_t count = std::size(modframe::kSwitchOnWords);
  for (std::size_t i = 0; i < count; ++i) {
    // The test for the first word comes before the test for the last, so a table of one word gets
    // no separator in front of it.
    list += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + modframe::kSwitchOnWords[i];
  }
  return list;
}

// A setting's line in the file's bytes, as --fix writes it.
std::string SettingLine(const char* key, const std::string& value) {
  return std::string(key) + "=" + value;
}

// Anything but a whole reading counts as no number, so text of which the reader takes just a part
// is refused as well.
bool ReadsAsNumber(const std::string& text, int base) {
  return modframe::ReadNumber(text, base).how == modframe::ValueReading::kWhole;
}

// A warning with the words of `advice`, and its value as the fix where it has one; nothing when
// the advice has no words.
void WarnWith(FindingKind kind, std::size_t n, const char* key, const ValueAdvice& advice,
              const std::string& raw, FileReport& report) {
  // Advice without words is how a check says that the value is fine, which lets callers pass its
  // result straight in without testing it.
  if (advice.text.empty()) return;
  Finding& finding = report.Warn(kind, n, advice.text);
  // Either the advice knows the value to write, and the finding gets a line that can replace
  // `raw`, or it says why the choice is left to the player. A finding made here has one or the
  // other.
  if (!advice.value.empty()) {
    SetFix(finding, SettingLine(key, advice.value), raw);
  } else {
    LeaveLine(finding, advice.left);
  }
}

// A colour that leaves what it colours (`coloured`, "enemies' names") invisible (one that did
// not read becomes 0, one with alpha 00), or one not written with eight digits. `raw` is the
// line as written.
void ColourFinding(std::size_t n, const char* key, const std::string& value, std::uint32_t colour,
                   const std::string& coloured, const std::string& raw, FileReport& report) {
  // `value` is the text from the line and `colour` the number the reader made of it. Both are
  // needed, since a value that did not read and a written zero can end as the same number.
  WarnWith(FindingKind::kColour, n, key, ColourAdvice(key, value, colour, coloured), raw, report);
}

// Turns what the reader tells, line by line, into findings, and remembers for each key the line
// that set it last. Mistakes of a single line are reported at once from Tell; colours, positions
// and empty names depend on the value that is left at the end, so ValueWarnings judges them later
// from the public vectors. It holds references to the declaration and the report, so both must
// outlive it.
class KeyValueListener final : public Traced<modframe::SettingsListener> {
 public:
  KeyValueListener(const KeyValueFileView& file, FileReport& report)
      : set_on(file.keys.size(), 0),
        written(file.keys.size()),
        raw_of(file.keys.size()),
        file_(file),
        report_(report) {}

  // A reading ends in at most one handler, and kinds not named here are passed over without a
  // finding. Findings are added while the file is being read, because the handlers need the raw
  // text of the current line.
  void Tell(const modframe::Reading& reading) override {
    using modframe::ReadingKind;
    const std::size_t n = reading.line;
    const std::string text(reading.text), key(reading.key), value(reading.value);
    switch (reading.kind) {
      case ReadingKind::kBlank:
        return;
      case ReadingKind::kComment:
        report_.Note(FindingKind::kComment, n, "a comment: skipped");
        return;
      // Nothing is reported yet: the line number is kept, and Set writes the note if the same line
      // goes on to set a key. This relies on the reader telling of the cut before it tells of the
      // setting.
      case ReadingKind::kCommentCut:
        comment_cut_line_ = n;
        return;
      case ReadingKind::kNoSeparator:
        NoEquals(n, text);
        return;
      // The sample key is the first one declared, so a declaration must hold at least one key.
      // UnknownKey relies on the same rule when it uses the nearest key.
      case ReadingKind::kEmptyKey:
        report_.Warn(FindingKind::kEmptyKey, n,
                     "the line is skipped: nothing before \"=\"; write a key in front, such as " +
                         std::string(file_.keys.front().name) + "=");
        return;
      case ReadingKind::kEmptyValue:
        EmptyValue(n, key);
        return;
      case ReadingKind::kUnknownKey:
        UnknownKey(n, key, value);
        return;
      case ReadingKind::kOverride:
        // Told without line numbers where each line overrides the one before, so that a run
        // of them is one finding.
        LeaveLine(report_.Warn(
                      FindingKind::kOverride, n,
                      key + " is set again: this line overrides " +
                          (reading.earlier + 1 == n ? std::string("the line before")
                                                    : "line " + std::to_string(reading.earlier))),
                  "two lines set " + key + ": which one to keep is yours to say");
        return;
      case ReadingKind::kSet:
        Set(n, trace.latest_line, reading);
        return;
      default:
        return;
    }
  }

  // A later line for the same key replaces its entry in this vector and the next two together, so
  // the three describe the same line. They are indexed like file.keys.
  std::vector<std::size_t> set_on;           // per key: the line that set it last, 0 for none
  std::vector<std::string> written;          // per key: the value that line wrote
  // Kept as a copy because Raw() gives just the latest line read, which is a different one by the
  // time ValueWarnings needs the text.
  std::vector<std::string> raw_of;           // per key: that line as written
  // Unlike the other three this has no elements until EmptyValue meets an empty list line, so a
  // reader must check its size before indexing.
  std::vector<std::size_t> empty_list_line;  // per key: an empty list line, 0 for none

 private:
  void EmptyValue(std::size_t n, const std::string& key) {
    for (std::size_t i = 0; i < file_.keys.size(); ++i) {
      // Lists get a message of their own because "key=" looks like a way to clear them, while the
      // line in fact changes nothing. Empty values of other kinds fall through to the general
      // warning after the loop.
      if (key != file_.keys[i].name || file_.keys[i].kind != KeyKind::kList) continue;
      // Sizes the vector on first use; on later calls the size is already right and the line
      // numbers stored before are kept.
      empty_list_line.resize(file_.keys.size(), 0);
      empty_list_line[i] = n;
      report_.Warn(FindingKind::kEmptyValue, n,
                   "an empty " + key + "= is skipped: it does not clear the list of " +
                       PluralOf(file_.keys[i].item));
      return;
    }
    report_.Warn(
        FindingKind::kEmptyValue, n,
        "the line is skipped, the setting keeps its value: no value after " + Quoted(key + "="));
  }

  void NoEquals(std::size_t n, const std::string& text) {
    // The guesses run from the most telling to the vaguest: a code fence, a line of another file,
    // the wrapped end of a list, then a key with the wrong separator. The first that fits returns,
    // so a line is explained once.
    if (IsCodeFence(text)) {
      report_
          .Note(FindingKind::kCodeFence, n,
                "a markdown code fence from a chat's code block: the line is skipped")
          .fix = FixAction::kDropLine;
      return;
    }
    if (const std::string other = OneTextFileOf(Raw(n), file_.mod_name); !other.empty()) {
      LeaveLine(report_.Warn(FindingKind::kWrongFile, n,
                             "the line is skipped: no \"=\" in " + Quoted(text) + "; it reads as " +
                                 other + ": move it there"),
                "it belongs in another file: moving it there is yours to do");
      return;
    }
    if (list_line_ != 0 && list_line_ + 1 == n && ContinuesList(list_value_, text)) {
      // A comma is put in just where neither side has one: "a,b" and "c" join to "a,b,c", and
      // "a,b," and "c" give the same. The joined line is shown as advice but not set as the fix,
      // since the text may not belong to the list.
      const bool comma_between = list_value_.back() == modframe::kListSeparator ||
                                 text.front() == modframe::kListSeparator;
      const std::string joined =
          list_value_ + (comma_between ? "" : std::string(1, modframe::kListSeparator)) + text;
      LeaveLine(report_.Warn(
                    FindingKind::kListSplit, n,
                    "the line is skipped: no \"=\" in " + Quoted(text) + "; a " + list_key_ +
                        "= list ends with its line (line " + std::to_string(list_line_) +
                        "), so what this line names is not listed; write it all on line " +
                        std::to_string(list_line_) + ": " + Assignment(list_key_.c_str(), joined)),
                "whether it goes on with the " + list_key_ + "= list of line " +
                    std::to_string(list_line_) + " is yours to say");
      return;
    }
    std::string advice = "a setting is written key=value";
    std::string fixed;
    for (const KeyInfo& setting : file_.keys) {
      const std::size_t length = std::strlen(setting.name);
      // The text must be longer than the key, so there is at least one character after it:
      // value[0] below exists, and a line with the bare key alone gets the general advice.
      if (text.size() <= length || text.compare(0, length, setting.name) != 0) continue;
      // "warning_x: 100" and "warning_x 100": a ":" or a blank where the "=" goes.
      std::string value = text.substr(length);
      if (value[0] == ':' && value.size() > 1) value.erase(0, 1);
      // For "warning_x:100" the rest after the key is ":100"; the colon is dropped and the line to
      // write becomes "warning_x=100".
      fixed = SettingLine(setting.name, value);
      advice = "write " + Assignment(setting.name, value);
    }
    Finding& finding =
        report_.Warn(FindingKind::kNoSeparator, n,
                     "the line is skipped: no \"=\" in " + Quoted(text) + "; " + advice);
    // Without a matching key `fixed` is still empty, and the warning carries just the general form
    // of a setting, with nothing to replace the line by.
    if (!fixed.empty()) SetFix(finding, fixed, Raw(n));
  }

  // The line the reader tells about, as written: always the latest it returned.
  const std::string& Raw(std::size_t) const { return trace.latest_line; }

  // Two settings on one line, or a position's two numbers under one key: each setting on a
  // line of its own, as written. True when it warned.
  bool WarnSeveralSettings(std::size_t n, const std::string& setting, const std::string& raw) {
    // An empty result means that the line holds no more than one setting. The caller then goes on
    // with its other checks; on true it must stop, as the line is already explained.
    const std::vector<std::string> pieces = SettingsOnOneLine(setting, file_.keys);
    if (pieces.empty()) return false;
    std::string lines, shown;
    for (const std::string& piece : pieces) {
      // One line is replaced by several, so the pieces carry Windows line ends between them and
      // none after the last: two pieces become "a=1\r\nb=2".
      lines += (lines.empty() ? "" : "\r\n") + piece;
      shown += std::string(shown.empty() ? "" : ", ") + Quoted(piece);
    }
    SetFix(report_.Warn(FindingKind::kSeveralSettings, n,
                        std::to_string(pieces.size()) +
                            " settings stand on one line, and the mod reads one a line: all "
                            "after the first \"=\" is the value of " +
                            GameText(std::string(pieces.front(), 0, pieces.front().find('='))) +
                            "; write each on a line of its own: " + shown),
           lines, raw);
    return true;
  }

  // Takes the keys at exactly this distance, not those within it. UnknownKey passes the least
  // distance it found, so the result is every key tied for nearest and holds at least one.
  std::vector<const KeyInfo*> KeysAtDistance(const std::string& name, std::size_t distance) const {
    std::vector<const KeyInfo*> near;
    for (const KeyInfo& setting : file_.keys) {
      if (EditDistance(name, setting.name) == distance) near.push_back(&setting);
    }
    return near;
  }

  // True when `value` reads as written for `key`'s kind.
  static bool ValueFits(const KeyInfo& key, const std::string& value) {
    // Decides whether an unknown key may be renamed to `key` without asking. Lists and texts take
    // whatever is written, so the value never speaks against a rename to one of those.
    switch (key.kind) {
      case KeyKind::kSwitch:
        return IsSwitchWord(value, true) || IsSwitchWord(value, false);
      case KeyKind::kDecimal:
        return ReadsAsNumber(value, 10);
      case KeyKind::kHex:
        return ReadsAsNumber(value, 16);
      case KeyKind::kList:
      case KeyKind::kText:
        return true;
    }
    return false;
  }

  // Compares exactly, upper and lower case included, unlike the distance search in UnknownKey,
  // which lowers the name first.
  bool IsKey(const std::string& name) const {
    for (const KeyInfo& setting : file_.keys) {
      if (name == setting.name) return true;
    }
    return false;
  }

  // Tries the explanations from the most specific to the most general and returns at the first
  // that fits, so a line gets at most one unknown-key finding. The order matters: a later step
  // takes for granted what earlier ones ruled out, such as a byte-order mark by the time only
  // letter case is left to blame.
  void UnknownKey(std::size_t n, const std::string& key, const std::string& value) {
    std::string bare = key;
    // These three bytes are the UTF-8 byte-order mark, which can stand at the very start of a file
    // and then becomes part of the first key. It is taken off for the comparison, while `key`
    // keeps it for the messages.
    if (n == 1 && StartsWith(bare, "\xEF\xBB\xBF")) bare.erase(0, 3);
    const KeyInfo* nearest = nullptr;
    std::size_t distance = 0;
    for (const KeyInfo& setting : file_.keys) {
      // The name is lowered first, so wrong letter case costs nothing: "Warning_X" is at distance
      // 0 from "warning_x". On a tie the key declared first stays nearest.
      const std::size_t d = EditDistance(Lowered(bare), setting.name);
      if (nearest == nullptr || d < distance) {
        nearest = &setting;
        distance = d;
      }
    }
    if (distance == 0 && bare != key) return;  // the byte-order mark finding says it all
    const std::string skipped = "the line is skipped: unknown key " + Quoted(key);
    const std::string raw = Raw(n);
    // Cuts out what stands between the "=" and the comment. In "pos=10,20 // top" the "=" is at 3
    // and the comment at 10, so six characters from 4 on are taken: "10,20 ". Without a comment
    // find gives npos, the count becomes huge, and substr stops at the end of the line.
    const std::vector<std::string> position = PositionUnderOneKey(
        key, raw.substr(raw.find('=') + 1, raw.find(modframe::kCommentStart) - raw.find('=') - 1),
        file_.keys);
    if (!position.empty()) {
      SetFix(report_.Warn(FindingKind::kSeveralSettings, n,
                          skipped + ": a position is written as two settings, x and y; write " +
                              Quoted(position[0]) + " and " + Quoted(position[1]) +
                              " on lines of their own"),
             position[0] + "\r\n" + position[1], raw);
      return;
    }
    // The comment is left out of the search for settings, so a setting named in a remark is not
    // counted, but the whole line is passed along as the text to be replaced.
    if (WarnSeveralSettings(n, raw.substr(0, raw.find(modframe::kCommentStart)), raw)) return;
    // A link's "//" starts a comment here: the line as written tells whether it holds one.
    std::string written = raw;
    modframe::RemoveWhitespace(written);
    // Drops the key and its separator. Were there no separator, npos + 1 would wrap to 0 and
    // nothing would be erased.
    written.erase(0, written.find(modframe::kKeySeparator) + 1);
    // Distance 0 rules this out: a key that differs from one of this file's keys by letter case
    // alone belongs here, whatever other file may know it.
    if (const std::string elsewhere = ElsewhereAdvice(bare, written, file_.mod_name);
        !elsewhere.empty() && distance != 0) {
      LeaveLine(report_.Warn(FindingKind::kWrongFile, n, skipped + ": " + elsewhere),
                "it belongs in another file: moving it there is yours to do");
      return;
    }
    // What follows the marker must be exactly a key of this file. Otherwise the line is treated
    // like any other unknown key, as it may be a misspelling and not a setting switched off.
    if (const char* marker = CommentMarkerAt(key);
        marker != nullptr && IsKey(key.substr(std::strlen(marker)))) {
      const std::string rest = key.substr(std::strlen(marker));
      // The line is skipped today, so the replacement keeps it off: if the marker is "#", then
      // "#warning_x=5" becomes "//warning_x=5". Using the setting instead is offered in the words
      // alone, because it would change what the mod does.
      const std::string off = modframe::kCommentStart + SettingLine(rest.c_str(), value);
      SetFix(
          report_.Warn(FindingKind::kCommentMarker, n,
                       skipped + ": a \"" + marker + "\" starts no comment in this file, only \"" +
                           modframe::kCommentStart + "\" does; to keep the line switched off, " +
                           "write " + GameText(off) + ", to use it, write " +
                           Assignment(rest.c_str(), value)),
          off, Raw(n));
      return;
    }
    // The case with a byte-order mark has returned above, so distance 0 here means that letter
    // case is the whole difference, and the declared name can be put in its place.
    if (distance == 0) {
      SetFix(report_.Warn(FindingKind::kUnknownKey, n,
                          skipped + ": keys are lower case: " + Assignment(nearest->name, value)),
             SettingLine(nearest->name, value), Raw(n));
      return;
    }
    // Near enough to be a slip: a third of the longer name at most. Renamed only where one key
    // is nearest and the value is one that key reads.
    if (3 * distance <= std::max(bare.size(), std::strlen(nearest->name))) {
      // With "warning_x", nine characters long, three edits still count as a slip (3 * 3 = 9) and
      // four do not (3 * 4 = 12). The tied keys are gathered because `nearest` alone does not tell
      // whether another key is just as near.
      const std::vector<const KeyInfo*> near = KeysAtDistance(Lowered(bare), distance);
      if (near.size() > 1) {
        std::string names;
        for (const KeyInfo* k : near) names += std::string(names.empty() ? "" : " or ") + k->name;
        LeaveLine(report_.Warn(FindingKind::kUnknownKey, n,
                               skipped + "; it is as near " + names +
                                   ": write the key you mean, such as " +
                                   Assignment(near.front()->name, value)),
                  Quoted(key) + " is as near " + names + ": which key you meant is yours to say");
        return;
      }
      Finding& finding = report_.Warn(FindingKind::kUnknownKey, n,
                                      skipped + "; write " + Assignment(nearest->name, value));
      // A value that the nearest key cannot read is a sign that another key was meant, so the line
      // is then left to the player.
      if (ValueFits(*nearest, value)) {
        SetFix(finding, SettingLine(nearest->name, value), Raw(n));
      } else {
        // Warn returns a reference to the finding, so its text can still be extended after it was
        // made.
        finding.text += " if you meant " + std::string(nearest->name) + ", with a value it reads";
        LeaveLine(finding, Quoted(value) + " is no value " + nearest->name +
                               " reads: " + Quoted(key) + " may be meant as another key");
      }
      return;
    }
    // No key is near enough to guess, so the full list is given and no replacement is offered.
    std::string keys;
    for (const KeyInfo& setting : file_.keys) {
      keys += std::string(keys.empty() ? "" : ", ") + setting.name;
    }
    report_.Warn(FindingKind::kUnknownKey, n, skipped + "; the keys are " + keys);
  }

  // Records the line first and looks for mistakes second. That order counts, since the method
  // returns early for several settings on one line, and ValueWarnings still needs to know which
  // line set the key.
  void Set(std::size_t n, const std::string& raw, const modframe::Reading& reading) {
    // The index is used unchecked: a reading of kind kSet must carry the position of its key in
    // file_.keys.
    const auto index = static_cast<std::size_t>(reading.key_index);
    const KeyInfo& key = file_.keys[index];
    set_on[index] = n;
    written[index] = std::string(reading.value);
    raw_of[index] = raw;
    // A later setting of another kind does not clear this memory. That does no harm, as NoEquals
    // also compares the line number and takes up just the line directly after the list.
    if (key.kind == KeyKind::kList) {
      list_line_ = n;
      list_key_ = key.name;
      list_value_ = std::string(reading.value);
    }
    if (comment_cut_line_ == n)
      report_.Note(FindingKind::kCommentCut, n, "the text from \"//\" on is a comment");

    // Blanks inside a name or value, before a comment.
    const std::string list_hint =
        key.kind == KeyKind::kList
            ? std::string("; ") +
                  (key.item == nullptr ? "an entry" : WithArticle(key.item) + " name") +
                  " cannot hold a blank: to list two, put a \",\" between them"
            : "";
    const std::size_t comment = raw.find(modframe::kCommentStart);
    // When several settings share the line, the value holds the others too. Going on would report
    // their blanks and the unreadable value as further mistakes, all with the same cause.
    if (WarnSeveralSettings(n, raw.substr(0, comment), raw)) return;
    // The loop does not test for a blank itself: each word SplitWords hands back is taken to have
    // blanks inside it. The "=" and "," are passed as separators, so key, value and list entries
    // are looked at apart.
    for (const std::string& word : SplitWords(raw.substr(0, comment), "=,")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      // Digits grouped by blanks read as the number written, which is all the player meant.
      const bool grouped = key.kind == KeyKind::kDecimal ? IsThousandsByBlanks(word)
                           : key.kind == KeyKind::kHex   ? IsHexDigitGroups(word)
                                                         : false;
      // The second test makes sure that the word is the whole value and not the key or a piece of
      // it. For "1 000" the joined text is "1000"; if the reader got "1000" too, a note is enough.
      if (grouped && joined == reading.value) {
        report_.Note(FindingKind::kBlanksInside, n,
                     "the blanks in " + Quoted(word) + " are removed: it reads as " + joined +
                         ", the number written");
        continue;
      }
      LeaveLine(report_.Warn(FindingKind::kBlanksInside, n,
                             "blanks are removed from inside " + Quoted(word) + ": it reads as " +
                                 Quoted(joined) + list_hint),
                "whether " + Quoted(word) + " is one " +
                    (key.item == nullptr ? "entry" : key.item) + " or two is yours to say");
    }

    const std::string value(reading.value);
    switch (key.kind) {
      case KeyKind::kSwitch:
        Switch(n, key.name, value);
        break;
      case KeyKind::kDecimal:
        if (reading.value_reading != modframe::ValueReading::kWhole) {
          // defaults() is in the order of the declared keys, so the index of the reading finds
          // this key's default as well.
          const NumberAdvice advice =
              NumberNotRead(key.name, value, reading, file_.defaults()[index].number);
          Finding& finding = report_.Warn(
              advice.two_readings ? FindingKind::kTwoReadings : FindingKind::kNumberNotRead, n,
              advice.text);
          // The advice may have no single value to propose, for instance when the text can be read
          // in two ways; the line is then left as it is, with the reason.
          if (!advice.value.empty()) SetFix(finding, SettingLine(key.name, advice.value), raw);
          if (advice.value.empty()) LeaveLine(finding, advice.left);
        } else if (key.shown == Shown::kPlain) {
          // Reached when the number was read whole. Just plain numbers are looked at here; screen
          // positions wait for PositionFinding, which explains a negative one by where the picture
          // would be drawn.
          WarnWith(FindingKind::kNumberNotRead, n, key.name, MinusAdvice(key.name, value, 10), raw,
                   report_);
        }
        break;
      case KeyKind::kHex:  // a colour is judged on the value the file leaves, after every line
        if (key.shown != Shown::kColour) {
          WarnWith(FindingKind::kNumberNotRead, n, key.name, HexAdvice(key.name, value), raw,
                   report_);
        }
        break;
      case KeyKind::kText:
        break;
      case KeyKind::kList:
        List(n, key, value);
        break;
    }
  }

  void Switch(std::size_t n, const char* key, const std::string& value) {
    if (IsSwitchWord(value, true) || IsSwitchWord(value, false)) return;
    const std::string inner = WithoutQuotes(value);
    const std::string off = std::string(key) + " is off: ";
    // A quoted on word is the case that goes wrong unnoticed: "true" in quotes was meant as on and
    // reads as off. A quoted off word gets no finding, because it reads as off, just as the player
    // meant.
    if (inner != value && IsSwitchWord(inner, true)) {
      SetFix(report_.Warn(FindingKind::kQuotes, n,
                          off + "the quotes make " + Quoted(inner) +
                              " read as off; remove the quotes: " + Assignment(key, inner)),
             SettingLine(key, inner), Raw(n));
    } else if (inner == value) {
      // Names the second word of each table as the one to write, so both tables need at least two
      // words. No line is proposed as the fix, since the text does not tell whether on or off was
      // meant.
      report_.Warn(FindingKind::kSwitchOff, n,
                   off + Quoted(value) + " reads as off, only " + OnWords() +
                       " switch it on; write " + key + "=" + modframe::kSwitchOnWords[1] +
                       " to switch it on, or " + key + "=" + modframe::kSwitchOffWords[1]);
    }
  }

  // The entries as the mod split them, against what the player most likely meant.
  void List(std::size_t n, const KeyInfo& key, const std::string& value) {
    std::vector<std::string> entries;
    // The mod framework's own splitter is used, so the entries are the very names the mod will
    // look for, with stray quotes and brackets still in them.
    modframe::SplitList(value, entries);
    const std::string item = key.item == nullptr ? "entry" : key.item;
    const std::string mod = PlayerModName(file_.mod_name);
    bool quotes = false, separators = false;
    std::string names;
    for (const std::string& entry : entries) {
      const bool quoted = WithoutAnyQuotes(entry) != entry;
      const bool separated = entry.find_first_of(kOtherListSeparators) != std::string::npos;
      quotes = quotes || quoted;
      separators = separators || separated;
      if (quoted || separated) {
        // An entry that already has quotes in it is shown without another pair around it, so the
        // reader can tell which quotes are in the file.
        names += (names.empty() ? "" : ", ") + (quoted ? GameText(entry) : Quoted(entry));
      }
      WarnWhenUtf8(n, entry, mod + " looks for a " + item + " named " + Quoted(entry),
                   ("the " + item + " name").c_str(), report_);
    }
    ListEntryFindings(n, key, entries);
    const char* brackets = ListBrackets(value);
    if (brackets != nullptr) {
      // Brackets sit on the outer entries, so these replace the names gathered above. A bracketed
      // [a,b,c] splits into "[a", "b" and "c]", and the message shows the first and the last with
      // dots between.
      names =
          Quoted(entries.front()) + (entries.size() > 1 ? " ... " + Quoted(entries.back()) : "");
    }
    if (!quotes && !separators && brackets == nullptr) return;
    // The brackets are the outermost characters, so they are cut first, one at each end, then the
    // quotes go, then the other separators become commas. With ";" among those separators,
    // ["a";"b"] turns into "a";"b", then a;b, then a,b.
    std::string meant = WithoutAnyQuotes(brackets ? value.substr(1, value.size() - 2) : value);
    for (char& c : meant) {
      if (std::strchr(kOtherListSeparators, c) != nullptr) c = modframe::kListSeparator;
    }
    const bool one = entries.size() == 1;
    std::string why;
    if (brackets != nullptr) {
      why = std::string("the brackets ") + brackets[0] + " " + brackets[1] + " are part of " +
            (one ? "the name" : "the first and the last name");
    }
    if (quotes) {
      why += std::string(why.empty() ? "" : ", ") +
             (one ? "the quotes are part of the name" : "the quotes are part of the names");
    }
    if (separators) {
      why += std::string(why.empty() ? "" : ", and ") + "it splits the list at \",\" only";
    }
    // Quotes, separators and brackets end in one finding with one corrected line, because separate
    // replacements for the same line would each leave the other mistakes in it.
    SetFix(report_.Warn(
               FindingKind::kListSplit, n,
               mod + " reads " + (one ? "one " + item + " named " : "the " + item + " names ") +
                   names + ": " + why + ", and no " + item + " has " +
                   (one ? "that name" : "such a name") + "; write " + Assignment(key.name, meant)),
           SettingLine(key.name, meant), Raw(n));
  }

  // Entries no name of the game matches: a wildcard, the package's example names.
  void ListEntryFindings(std::size_t n, const KeyInfo& key,
                         const std::vector<std::string>& entries) {
    const std::string item = key.item == nullptr ? "entry" : key.item;
    const std::string mod = PlayerModName(file_.mod_name);
    // Neither finding here carries a replacement line: the names that were meant cannot be worked
    // out from a wildcard or an example.
    if (const std::string wild = EntriesWithWildcards(entries); !wild.empty()) {
      report_.Warn(FindingKind::kListSplit, n,
                   mod + " looks for " + WithArticle(item) + " named " + wild +
                       ": a list has no wildcard, \"*\" and \"?\" are part of the name; list " +
                       "each " + item + " by its name");
    }
    if (const std::string examples = ExampleEntries(file_.mod_name, key.name, entries);
        !examples.empty()) {
      // The verb is chosen from the finished text: " and " in it means that more than one example
      // was found.
      report_.Warn(FindingKind::kListSplit, n,
                   examples + (examples.find(" and ") == std::string::npos ? " is" : " are") +
                       " from the package's example, not the name of " + WithArticle(item) +
                       " of the game; list the " + PluralOf(item) + " you play on, by their names");
    }
  }

  const KeyValueFileView& file_;
  FileReport& report_;
  // Lines count from 1, so 0 matches no line.
  std::size_t comment_cut_line_ = 0;
  // The last list line: a line without "=" right after it may be its wrapped end.
  std::size_t list_line_ = 0;
  std::string list_key_, list_value_;
};

// Where the game draws a picture along one axis: the mod stores the position unsigned, and the
// game takes it as a signed pixel position.
void PositionFinding(std::size_t n, const KeyInfo& key, const std::string& value,
                     std::uint32_t stored, const std::string& raw, FileReport& report) {
  const bool x = key.shown == Shown::kScreenX;
  const std::int64_t screen = x ? kScreenWidth : kScreenHeight;
  const std::int64_t size = key.extent;
  // Going through a signed 32-bit number gives the position as the game sees it: 4294967286 is
  // 2^32 - 10 and becomes -10. The wider type keeps the sums with the picture's size from
  // overflowing.
  const std::int64_t at = static_cast<std::int32_t>(stored);
  const std::string axis = x ? "x" : "y";
  std::string drawn =
      "the " + std::string(key.item) + " is drawn at " + axis + " = " + std::to_string(at);
  const std::string screen_size =
      std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + " screen";
  // The last position at which the whole picture still fits: a picture 200 wide on a screen of
  // 3840 can start at 3640.
  const std::string last = std::to_string(screen - size);
  if (at < 0) {
    const std::string reads = " (" + Quoted(value) + " reads as " + std::to_string(stored) +
                              ", which the game takes as " + std::to_string(at) + ")";
    const std::string fix = "; write a number from 0 up, such as " + std::string(key.name) + "=0";
    const std::string zero = SettingLine(key.name, "0");
    // A picture 200 wide at -200 ends just before pixel 0 and is wholly hidden; at -50 its first
    // 50 pixels are cut off. Both are given 0, the first position on the screen.
    if (at + size <= 0) {
      SetFix(report.Warn(FindingKind::kPosition, n,
                         drawn + ", " + (x ? "left of" : "above") + " the screen, and is not seen" +
                             reads + fix),
             zero, raw);
    } else {
      SetFix(report.Warn(FindingKind::kPosition, n,
                         drawn + ": its " + (x ? "left " : "top ") + std::to_string(-at) +
                             " pixels are off the screen" + reads + fix),
             zero, raw);
    }
  } else if (at >= screen) {
    // Pixels run from 0 to one less than the screen's size, so a picture starting at 3840 on the x
    // axis already has no part in view.
    SetFix(report.Warn(FindingKind::kPosition, n,
                       drawn + ", past the " + (x ? "right edge" : "bottom edge") + " of a " +
                           screen_size + ": it is not seen; write a number up to " + last),
           SettingLine(key.name, last), raw);
  } else if (at + size > screen) {
    // With a width of 200, a start at 3700 ends at 3900, which is 60 pixels past 3840. A start at
    // 3640 ends exactly on the edge and gives no finding.
    SetFix(report.Warn(FindingKind::kPosition, n,
                       drawn + ": its " + (x ? "right " : "bottom ") +
                           std::to_string(at + size - screen) + " pixels are off a " + screen_size +
                           "; write a number up to " + last),
           SettingLine(key.name, last), raw);
  }
}

// Runs after the whole file is read, so a value that a later line overrides is not judged. The
// keys, the values and the listener's vectors share one index.
void ValueWarnings(const KeyValueFileView& file, const KeyValueListener& listener,
                   const std::vector<KeyValue>& values, FileReport& report) {
  const std::string mod = PlayerModName(file.mod_name);
  for (std::size_t i = 0; i < file.keys.size(); ++i) {
    const KeyInfo& key = file.keys[i];
    const std::size_t line = listener.set_on[i];
    if (line != 0 && key.shown == Shown::kColour) {
      ColourFinding(line, key.name, listener.written[i], values[i].number, key.item,
                    listener.raw_of[i], report);
    }
    if (line != 0 && (key.shown == Shown::kScreenX || key.shown == Shown::kScreenY)) {
      PositionFinding(line, key, listener.written[i], values[i].number, listener.raw_of[i], report);
    }
    if (key.kind != KeyKind::kList) continue;
    const std::string item = key.item == nullptr ? "entry" : key.item;
    std::string named;
    bool empty_name = false;
    for (const std::string& entry : values[i].list) {
      if (entry.empty()) empty_name = true;
      // Rebuilds the list from the names that are not empty: ",a,,b" gives "a,b", which becomes
      // the line to write.
      if (!entry.empty()) named += (named.empty() ? "" : ",") + entry;
    }
    if (empty_name) {
      SetFix(report.Warn(FindingKind::kListEmptyName, line,
                         std::string(key.name) +
                             " holds an empty name (a comma at the start or two in a row): no " +
                             item + " has that name; write " + Assignment(key.name, named)),
             SettingLine(key.name, named), listener.raw_of[i]);
    }
    // An empty list matters just for a key without which the mod has nothing to act on; elsewhere
    // it is a valid choice and passes in silence.
    if (!key.required || !values[i].list.empty()) continue;
    // The vector has no elements unless an empty list line was met, hence the size check.
    const std::size_t empty_line =
        i < listener.empty_list_line.size() ? listener.empty_list_line[i] : 0;
    if (empty_line != 0) {
      report.Warn(FindingKind::kListEmpty, empty_line,
                  "no " + item + " is listed: " + mod + " does nothing on any " + item);
    } else {
      report.Note(FindingKind::kListEmpty, 0,
                  "no " + std::string(key.name) + " line: " + mod + " does nothing until " +
                      key.name + "= names " + WithArticle(item));
    }
  }
}

}  // namespace

FileReport CheckKeyValueFile(const KeyValueFileView& file, const std::string& folder) {
  // The steps depend on each other: the report must exist before the listener that writes into it,
  // the reading fills the listener's vectors, and the settings and the last warnings are drawn
  // from those.
  const SettingsPath path = PathFor(file.mod_name, file.path_rule, folder);
  FileReport report = StartReport(file.mod_name, path);
  KeyValueListener listener(file, report);
  // An unusable path is never opened. The defaults take the place of the values read, so the
  // settings below can still be listed for every key.
  const std::vector<KeyValue> values =
      path.usable ? file.read(path.path.c_str(), listener) : file.defaults();
  const bool read = FinishOpen(listener.trace, report);
  for (std::size_t i = 0; i < file.keys.size(); ++i) {
    // Every declared key is listed, set or not; the line number is 0 where no line of the file set
    // it.
    report.settings.push_back(
        Setting{file.keys[i].name, Shown(file.keys[i], values[i]), listener.set_on[i], ""});
    if (file.keys[i].shown == modframe::Shown::kColour) {
      report.settings.back().words = ColourWords(values[i].number);
    }
  }
  // The settings are already in the report, so a file that was not read still shows its values,
  // but it gets no findings about contents nobody has seen.
  if (!read) return report;
  AddTextModeFindings(listener.trace, "the first key, which is then not found", true, report);
  ValueWarnings(file, listener, values, report);
  return report;
}

}  // namespace check
