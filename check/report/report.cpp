/*
 * Collects findings about settings files, keeps their number small and turns the result into
 * names, counts and an exit status. Note and Warn both go through Add, which first joins the
 * previous finding into the run it continues, then keeps the new one or, past the limit for its
 * kind, just counts it in untold_. JoinRuns and TellUntold finish a report: the one joins what is
 * still separate, the other adds a summary for each kind that was counted. kept_ has to follow
 * what Add and JoinLast do to `findings`, since the limit is tested against it.
 */
#include "report.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "display_text.h"

namespace check {

namespace {

// A joined run is one finding here, however many lines it covers.
std::size_t CountOf(const std::vector<Finding>& findings, Level level) {
  return static_cast<std::size_t>(std::count_if(
      findings.begin(), findings.end(), [level](const Finding& f) { return f.level == level; }));
}

}  // namespace

Finding& FileReport::Note(FindingKind kind, std::size_t line, std::string text) {
  return Add(Level::kNote, kind, line, std::move(text));
}

Finding& FileReport::Warn(FindingKind kind, std::size_t line, std::string text) {
  return Add(Level::kWarning, kind, line, std::move(text));
}

// The reference returned is good until the next Note or Warn: that call may move the vector's
// elements, remove this finding by joining it, or overwrite the scratch one.
Finding& FileReport::Add(Level level, FindingKind kind, std::size_t line, std::string text) {
  // Joining waits until the next finding arrives because the caller sets the fix after Add
  // returns, and findings with different fixes must not be joined. It also comes before the limit
  // test, so that a joined finding gives its place back.
  JoinLast();
  if (kept_[kind] >= kMostFindingsOfAKind && line != 0) {
    Untold& untold = untold_[kind];
    if (untold.count++ == 0) untold.first_line = line;
    untold.last_line = std::max(untold.last_line, line);
    // One warning among the counted findings makes the summary a warning; a later note does not
    // lower it again.
    if (level == Level::kWarning) untold.level = level;
    // The caller may still set a fix on what it gets back, so it needs a real object. This one
    // never enters `findings`, and what is written to it is lost.
    scratch_ = Finding{level, kind, line, std::move(text)};
    return scratch_;
  }
  ++kept_[kind];
  findings.push_back(Finding{level, kind, line, std::move(text)});
  return findings.back();
}

void FileReport::TellUntold() {
  for (const auto& [kind, untold] : untold_) {
    Finding told{untold.level, kind, untold.first_line,
                 std::to_string(untold.count) + " more lines with " + KindName(kind) +
                     " findings like those above, not told one by one (the report keeps " +
                     std::to_string(kMostFindingsOfAKind) + " of a kind)"};
    told.last_line = untold.last_line > untold.first_line ? untold.last_line : 0;
    LeaveLine(told, "the report tells " + std::to_string(kMostFindingsOfAKind) + " " +
                        KindName(kind) +
                        " findings at most: run --fix again on its own output "
                        "for the lines past them");
    // Added directly, not through Add: the kind is at its limit, so Add would count the summary as
    // one more untold finding and change untold_ during the loop.
    findings.push_back(std::move(told));
  }
  untold_.clear();
}

// Clears any fix set before, so that a finding does not carry both a line to write and a reason
// for not writing it.
void LeaveLine(Finding& finding, std::string why) {
  finding.fix = FixAction::kNone;
  finding.fixed.clear();
  finding.left = std::move(why);
}

std::string WhyLeft(const Finding& finding) {
  return finding.left.empty() ? "the advice names no one line to write: the choice is yours"
                              : finding.left;
}

const char* KindName(FindingKind kind) {
  // There is no default case, so a compiler can warn about a kind without a name. Such a kind
  // would get the empty string below, in the JSON output and in TellUntold's sentences.
  switch (kind) {
    case FindingKind::kPathTooLong:
      return "path-too-long";
    case FindingKind::kPathCut:
      return "path-cut";
    case FindingKind::kMissing:
      return "missing";
    case FindingKind::kNearNamed:
      return "near-named";
    case FindingKind::kNotSettingsFolder:
      return "not-settings-folder";
    case FindingKind::kSettingsSubfolder:
      return "settings-subfolder";
    case FindingKind::kEncoding:
      return "encoding";
    case FindingKind::kByteOrderMark:
      return "byte-order-mark";
    case FindingKind::kLoneCarriageReturn:
      return "lone-carriage-return";
    case FindingKind::kEndMark:
      return "end-mark";
    case FindingKind::kUtf8Text:
      return "utf8-text";
    case FindingKind::kComment:
      return "comment";
    case FindingKind::kCommentCut:
      return "comment-cut";
    case FindingKind::kCommentMarker:
      return "comment-marker";
    case FindingKind::kNoSeparator:
      return "no-separator";
    case FindingKind::kEmptyKey:
      return "empty-key";
    case FindingKind::kEmptyValue:
      return "empty-value";
    case FindingKind::kUnknownKey:
      return "unknown-key";
    case FindingKind::kOverride:
      return "override";
    case FindingKind::kBlanksInside:
      return "blanks-inside";
    case FindingKind::kSwitchOff:
      return "switch-off";
    case FindingKind::kQuotes:
      return "quotes";
    case FindingKind::kNumberNotRead:
      return "number-not-read";
    case FindingKind::kColour:
      return "colour";
    case FindingKind::kPosition:
      return "position";
    case FindingKind::kListSplit:
      return "list-split";
    case FindingKind::kListEmptyName:
      return "list-empty-name";
    case FindingKind::kListEmpty:
      return "list-empty";
    case FindingKind::kEmptyFirstLine:
      return "empty-first-line";
    case FindingKind::kShownAsWritten:
      return "shown-as-written";
    case FindingKind::kNoConversion:
      return "no-conversion";
    case FindingKind::kNoPlaceholder:
      return "no-placeholder";
    case FindingKind::kSecondPlaceholder:
      return "second-placeholder";
    case FindingKind::kCutAtLimit:
      return "cut-at-limit";
    case FindingKind::kPastScreenEdge:
      return "past-screen-edge";
    case FindingKind::kNoBindings:
      return "no-bindings";
    case FindingKind::kEmptyName:
      return "empty-name";
    case FindingKind::kEmptyLink:
      return "empty-link";
    case FindingKind::kNotWebAddress:
      return "not-web-address";
    case FindingKind::kLocalLink:
      return "local-link";
    case FindingKind::kUnknownControl:
      return "unknown-control";
    case FindingKind::kWrongFile:
      return "wrong-file";
    case FindingKind::kCodeFence:
      return "code-fence";
    case FindingKind::kKeyValueLine:
      return "key-value-line";
    case FindingKind::kStrayBrace:
      return "stray-brace";
    case FindingKind::kDoubledPercent:
      return "doubled-percent";
    case FindingKind::kRichText:
      return "rich-text";
    case FindingKind::kSpreadsheet:
      return "spreadsheet";
    case FindingKind::kCodePage:
      return "code-page";
    case FindingKind::kInvisible:
      return "invisible-character";
    case FindingKind::kTwoReadings:
      return "two-readings";
    case FindingKind::kSeveralSettings:
      return "several-settings";
  }
  return "";
}

namespace {

// True when `f`, on the line after the run `run` ends, says what the run says and --fix does
// the same to it.
bool Continues(const Finding& run, const Finding& f) {
  return f.line != 0 && run.line != 0 && f.line == std::max(run.line, run.last_line) + 1 &&
         f.level == run.level && f.kind == run.kind && f.text == run.text && f.fix == run.fix &&
         f.fixed == run.fixed && f.left == run.left;
}

// The run `f` continues among the last findings of `findings` before `end`: a line may hold a
// few findings, so a run's last finding stands at most this many places back.
constexpr std::size_t kRunLookBack = 8;

// Looks at the places before `end`, nearest first; `back <= end` keeps the index from going below
// zero. Where two findings fall on each line, the one that a new finding continues stands two
// places back, not one.
Finding* RunContinued(std::vector<Finding>& findings, std::size_t end, const Finding& f) {
  for (std::size_t back = 1; back <= kRunLookBack && back <= end; ++back) {
    Finding& run = findings[end - back];
    if (Continues(run, f)) return &run;
  }
  return nullptr;
}

}  // namespace

// Looks for the run before the last finding, so that it is not compared with itself. The pointer
// stays good through pop_back, which removes a later element.
void FileReport::JoinLast() {
  if (findings.size() < 2) return;
  if (Finding* run = RunContinued(findings, findings.size() - 1, findings.back())) {
    run->last_line = findings.back().line;
    // Gives the place back to the kind. A million like lines therefore never reach the limit, as
    // the count goes between 1 and 2.
    --kept_[findings.back().kind];
    findings.pop_back();
  }
}

// Goes over the whole list and keeps its order. It also catches the finding added last, which no
// later Add has joined.
void FileReport::JoinRuns() {
  std::vector<Finding> joined;
  for (Finding& f : findings) {
    if (Finding* run = RunContinued(joined, joined.size(), f)) {
      run->last_line = f.line;
      continue;
    }
    joined.push_back(std::move(f));
  }
  findings = std::move(joined);
}

std::size_t FileReport::Count(Level level) const {
  return CountOf(findings, level);
}

std::string Report::FolderShown() const {
  return folder_as_written.empty() ? DisplayText(folder) : folder_as_written;
}

// Adds the findings about the folder itself to those of its files, so a warning in either place
// reaches ExitStatus.
std::size_t Report::Count(Level level) const {
  std::size_t count = CountOf(findings, level);
  for (const FileReport& file : files) count += file.Count(level);
  return count;
}

std::string PlayerModName(const std::string& mod_name) {
  const std::string prefix = "vornik.mod.";
  // A name shorter than the prefix compares unequal and comes back unchanged, like any other name
  // without it.
  return mod_name.compare(0, prefix.size(), prefix) == 0 ? "mod_" + mod_name.substr(prefix.size())
                                                         : mod_name;
}

int ExitStatus(const Report& report) {
  // Tested before the count, because a report on an unreadable folder may hold no findings and
  // would otherwise pass as 0. Notes do not change the status.
  if (!report.readable) return 2;
  return report.Count(Level::kWarning) == 0 ? 0 : 1;
}

}  // namespace check
