// What vornik-check found in a settings folder: per settings file the values the mod will use,
// where each came from, and the findings about its lines. All its text is UTF-8: a settings
// file's text as the game draws it (printable.h's GameText, control bytes kept as control
// characters for each output to show its own way), names of files and folders as the player
// sees them (display_text.h's DisplayText). Only FileReport::path and Report::folder are the
// narrow names the mods open.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace check {

enum class Level {
  kNote,     // how a line is read, nothing to change
  kWarning,  // very likely not what the player meant
};

// What a finding is about. Programs tell findings apart by their kind, never by their words.
enum class FindingKind {
  // The folder and the file
  kPathTooLong,        // the mod does not read its file
  kPathCut,            // the mod opens a cut path
  kMissing,            // no file (or no readable one)
  kNearNamed,          // a file beside it with nearly the file's name
  kNotSettingsFolder,  // none of the files is in the folder
  kSettingsSubfolder,  // ... but its settings subfolder holds them
  // The file's bytes
  kEncoding,       // saved as UTF-16 or UTF-8 as a whole
  kByteOrderMark,  // a UTF-8 byte-order mark in front of the first line
  kLoneCarriageReturn,
  kEndMark,   // a Ctrl-Z
  kUtf8Text,  // one text saved as UTF-8
  // Lines
  kComment,        // a whole-line comment, or a run of them
  kCommentCut,     // a comment after the setting
  kCommentMarker,  // ";" or "#" in front, which start no comment here
  kNoSeparator,    // no "=" (a ":" or a blank in its place)
  kEmptyKey,
  kEmptyValue,
  kUnknownKey,
  kOverride,  // a later line for the same key or name
  kBlanksInside,
  // Values
  kSwitchOff,  // a switch that reads as off
  kQuotes,     // quotes that are part of the value
  kNumberNotRead,
  kColour,
  kPosition,   // a picture (partly) off the screen
  kListSplit,  // a list the mod splits otherwise than meant
  kListEmptyName,
  kListEmpty,
  // One-line files
  kEmptyFirstLine,
  kShownAsWritten,  // a comment marker or a conversion shown as written
  kNoConversion,    // the clock never changes
  kNoPlaceholder,
  kSecondPlaceholder,
  kCutAtLimit,  // the text is cut to the mod's limit, or is too long to show
  kPastScreenEdge,
  // Name=link lines
  kNoBindings,
  kEmptyName,
  kEmptyLink,
  kNotWebAddress,
  kLocalLink,       // a file or folder on this computer, which Windows opens
  kUnknownControl,  // a binding for a control the package does not know
  kWrongFile,       // a setting of another mod's file
  kCodeFence,       // a markdown code block's fence or backticks, from a chat
  kKeyValueLine,    // a one-text file's text written key=value
  kStrayBrace,      // a brace doubled around the placeholder
  kDoubledPercent,  // "%%" for "%" in the clock format
  kRichText,        // saved as rich text (RTF)
  kSpreadsheet,     // saved as CSV by a spreadsheet, which pads lines with separators
  // Characters, numbers and lines that hold more than one setting
  kCodePage,         // a character the ANSI code page has no place for
  kInvisible,        // an invisible character: zero-width space, soft hyphen, no-break space
  kTwoReadings,      // a number with a thousands separator, or two numbers in one value
  kSeveralSettings,  // two settings on one line, or two numbers under one key
};

// A short name of the kind, for the JSON output ("unknown-key").
const char* KindName(FindingKind kind);

// What --fix does to the line a finding is about. A check sets a fix only where the line it
// writes has one reading and keeps everything the player wrote: never the nearest key by
// spelling among several, never the digits before a separator, never a stock example. Where
// the advice is such a guess, the finding keeps kNone and says in `left` why --fix leaves the
// line as written (LeaveLine); the check of the fixed folder then names it, and its status is
// not "nothing needs attention".
enum class FixAction {
  kNone,
  kReplaceLine,  // the line becomes `fixed` (lines split at CR LF where one line held two)
  kDropLine,     // the line goes
  kTakeFile,     // the file is missing: the file `fixed` (a path) beside it takes its place
};

struct Finding {
  Finding(Level level_, FindingKind kind_, std::size_t line_, std::string text_)
      : level(level_), kind(kind_), line(line_), text(std::move(text_)) {}

  Level level;
  FindingKind kind;
  std::size_t line;           // 0: the file as a whole
  std::string text;           // plain ASCII words; a file's text in it as GameText shows it
  std::size_t last_line = 0;  // a run of lines: the last one; 0 for one line
                              // (a run's fix is that of each of its lines)
  FixAction fix = FixAction::kNone;
  std::string fixed;  // kReplaceLine: the line as the advice writes it, in the file's bytes
  std::string left;   // kNone: why --fix leaves the line as written, in the player's words
};

// Marks `finding` as one --fix leaves, for `why` ("\"1,820\" may mean 1820 or 1 and 820").
void LeaveLine(Finding& finding, std::string why);

// Why --fix leaves the line of a warning that has no fix: its `left`, or a general word.
std::string WhyLeft(const Finding& finding);

struct Setting {
  std::string name;
  std::string value;  // as the mod will use it, as GameText shows it
  std::size_t line;   // 0: the built-in default
  std::string words;  // the value in words where its digits do not say it ("opaque red")
};

// kUnreadable: the name is there but the mod cannot open it (a folder in its place, no right to
// read it, another program holding it locked); it keeps its defaults as for a missing file.
enum class FileState { kRead, kMissing, kPathTooLong, kUnreadable };

struct FileReport {
  std::string mod;   // "vornik.mod.clock"
  std::string file;  // "vornik.mod.clock.cfg"
  std::string path;  // the path the mod opens, narrow
  FileState state = FileState::kRead;
  std::vector<Setting> settings;
  std::vector<Finding> findings;

  // The finding added, so that the caller can give it a fix. The finding added before it is
  // joined into the run it continues first, so a file of a million like lines holds one. Past
  // kMostFindingsOfAKind findings of one kind the rest are counted, not kept (the caller's
  // finding is then a scratch one), and TellUntold says how many.
  Finding& Note(FindingKind kind, std::size_t line, std::string text);
  Finding& Warn(FindingKind kind, std::size_t line, std::string text);
  std::size_t Count(Level level) const;

  // Findings of the same level, kind, words and fix on lines that follow each other become one
  // finding with its line range, so that a thousand comment lines do not push a warning out of
  // sight, and a file of a million like lines is told in one.
  void JoinRuns();
  // The last finding joined into the run it continues, if any.
  void JoinLast();
  // One finding per kind that had more than kMostFindingsOfAKind: how many more lines, from
  // which to which.
  void TellUntold();

  // The findings of one kind a report keeps, so that its memory is bounded whatever the file.
  static constexpr std::size_t kMostFindingsOfAKind = 500;

 private:
  Finding& Add(Level level, FindingKind kind, std::size_t line, std::string text);

  struct Untold {
    Level level = Level::kNote;
    std::size_t count = 0, first_line = 0, last_line = 0;
  };
  std::map<FindingKind, std::size_t> kept_;
  std::map<FindingKind, Untold> untold_;
  Finding scratch_{Level::kNote, FindingKind::kComment, 0, ""};
};

struct Report {
  std::string folder;  // narrow, as the mods get it
  // The folder as the player wrote it (UTF-8); empty: `folder`.
  std::string folder_as_written;
  bool readable = true;
  std::string error;  // why the folder cannot be read
  std::vector<FileReport> files;
  std::vector<Finding> findings;  // about the folder as a whole

  // The folder's name for the player, in UTF-8.
  std::string FolderShown() const;

  std::size_t Count(Level level) const;
};

// The name a player knows a mod by, its DLL's: "mod_clock" for "vornik.mod.clock".
std::string PlayerModName(const std::string& mod_name);

// 0: nothing needs attention; 1: a warning; 2: the folder cannot be read.
int ExitStatus(const Report& report);

}  // namespace check
