// mod_social's file: name=link lines; a line without "=" is ignored.
#include <algorithm>
#include <map>
#include <string>

#include "advice.h"
#include "checks.h"
#include "file_trace.h"
#include "link_advice.h"
#include "link_table.h"
#include "modframe/text.h"
#include "other_files.h"
#include "printable.h"

namespace check {

namespace {

bool IsWebAddress(const std::string& lowered) {
  return StartsWith(lowered, "http://") || StartsWith(lowered, "https://");
}

// Judges each line while the mod's reader is still going through the file. Tell gets the reading,
// and the helpers take the raw text from trace.latest_line, so they are valid only during the call
// for that line. The report is held by reference and must outlive the listener.
class SocialListener final : public Traced<modframe::SettingsListener> {
 public:
  explicit SocialListener(FileReport& report) : report_(report) {}

  void Tell(const modframe::Reading& told) override {
    const std::size_t n = told.line;
    switch (told.kind) {
      case modframe::ReadingKind::kNoSeparator:
        NoEquals(n, trace.latest_line);
        return;
      case modframe::ReadingKind::kOverride:
        report_.Warn(FindingKind::kOverride, n,
                     Quoted(std::string(told.key)) +
                         " is bound again (names match in any case): this "
                         "line overrides line " +
                         std::to_string(told.earlier));
        return;
      case modframe::ReadingKind::kBound:
        Bound(n, Binding{std::string(told.key), std::string(told.value)});
        return;
      default:
        return;
    }
  }

  // A later binding of the same name overwrites the number, which matches the override warning in
  // Tell.
  std::map<std::string, std::size_t> origins;  // name -> the line that bound it last

 private:
  struct Binding {
    std::string name;  // folded
    std::string link;
  };

  // "btnHomePage: https://..." and "btnHomePage https://...": a binding meant, without its "=".
  void NoEquals(std::size_t n, const std::string& raw) {
    const std::string lowered = Lowered(raw);
    std::size_t link = std::string::npos;
    for (const char* start : {"http://", "https://", "www."}) {
      // npos is the largest value, so a start that is absent never wins, and the earliest one
      // present marks where the link begins.
      link = std::min(link, lowered.find(start));
    }
    std::string name = link == std::string::npos ? std::string() : raw.substr(0, link);
    bool colon = false;
    while (!name.empty() && (modframe::IsCWhitespace(static_cast<unsigned char>(name.back())) ||
                             name.back() == ':' || name.back() == '-')) {
      // Spaces and tabs leave `colon` unset; a ":" or "-" sets it. That difference decides below
      // between a warning with a fix and a mere note.
      colon = colon || (name.back() != ' ' && name.back() != '\t');
      name.pop_back();
    }
    const std::size_t first = name.find_first_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first);
    // Only a single word in front of the link is taken for a name. A sentence that happens to
    // mention a link, or a line behind a comment marker, gets the plain note.
    const bool one_word = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
      return modframe::IsCWhitespace(static_cast<unsigned char>(c));
    });
    if (!one_word || CommentMarkerAt(name) != nullptr) {
      report_.Note(FindingKind::kNoSeparator, n, "no \"=\": the line is ignored");
      return;
    }
    std::string address = raw.substr(link);
    modframe::RemoveWhitespace(address);
    if (!colon) {
      // Blanks alone are how a file keeps an example binding switched off, as the package's
      // own file does: a note that says how to use it.
      report_.Note(FindingKind::kNoSeparator, n,
                   "no \"=\": the line is ignored; to bind " + Quoted(name) + ", write " +
                       GameText(name) + "=" + GameText(address));
      return;
    }
    // A colon or hyphen shows that a binding was meant, so this is a warning and carries the whole
    // corrected line.
    Finding& finding =
        report_.Warn(FindingKind::kNoSeparator, n,
                     "the line is ignored: no \"=\" between the name " + Quoted(name) +
                         " and the link; write " + GameText(name) + "=" + GameText(address));
    finding.fix = FixAction::kReplaceLine;
    finding.fixed = name + "=" + address;
  }

  // `line` replaces the entire line in the file, so callers must pass name, "=" and link together.
  static void Fix(Finding& finding, const std::string& line) {
    finding.fix = FixAction::kReplaceLine;
    finding.fixed = line;
  }

  // The origin is recorded before any check can return. A name that belongs to another mod ends
  // the work on the line; otherwise one branch at most speaks about the name, one about the link,
  // and the character checks at the end run in either case.
  void Bound(std::size_t n, const Binding& reading) {
    origins[reading.name] = n;
    // Each side of the "=" is told separately: "btn Home" on the left is reported as reading
    // "btnHome".
    for (const std::string& word : SplitWords(trace.latest_line, "=")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      report_.Warn(
          FindingKind::kBlanksInside, n,
          "blanks are removed from inside " + Quoted(word) + ": it reads as " + Quoted(joined));
    }
    if (WrongFile(n, reading)) return;
    // A true result skips the name branches below. When it is false after a mere note, none of
    // them applies either, since ControlFinding has already ruled out empty, marked and quoted
    // names.
    if (ControlFinding(n, reading)) {
      // A binding for a control the package does not know: that warning names the control.
    } else if (reading.name.empty()) {
      report_.Warn(FindingKind::kEmptyName, n,
                   "nothing before \"=\": the link is bound to a control without a name");
    } else if (CommentMarkerAt(reading.name) != nullptr) {
      std::string off = trace.latest_line;
      off[off.find('=')] = ' ';
      Fix(report_.Warn(FindingKind::kCommentMarker, n,
                       Quoted(reading.name) + " is a binding: a " + CommentMarkerList() +
                           " in front does not switch it off; take out the \"=\" instead"),
          off);
    } else if (InQuotes(reading.name)) {
      // Written brings back the capitals of the line, so the fix changes nothing in the name but
      // its quotes.
      Fix(report_.Warn(FindingKind::kQuotes, n,
                       "the mod looks for a control named " + GameText(reading.name) +
                           ", quotes and all; remove the quotes: " +
                           GameText(WithoutQuotes(reading.name)) + "=" + GameText(reading.link)),
          WithoutQuotes(Written(reading.name)) + "=" + reading.link);
    }
    const std::string link = Lowered(reading.link);
    const std::string unquoted = Lowered(WithoutQuotes(reading.link));
    if (reading.link.empty()) {
      report_.Note(FindingKind::kEmptyLink, n,
                   "an empty link: the control's own action is switched off");
    } else if (InQuotes(reading.link) && IsWebAddress(unquoted)) {
      // Taking the quotes off is enough only when a web address is left. Any other quoted link
      // goes on to LinkFinding, which looks at what is inside.
      Fix(report_.Warn(
              FindingKind::kQuotes, n,
              "Windows is handed the link with the quotes around " +
                  Quoted(WithoutQuotes(reading.link)) + ", which is no web address; remove them: " +
                  GameText(Written(reading.name)) + "=" + GameText(WithoutQuotes(reading.link))),
          Written(reading.name) + "=" + WithoutQuotes(reading.link));
    } else if (!IsWebAddress(link)) {
      LinkFinding(n, reading);
    }
    WarnWhenUtf8(n, reading.name, "the mod looks for a control named " + Quoted(reading.name),
                 "the name", report_);
    WarnWhenUtf8(n, reading.link, "Windows opens " + Quoted(reading.link), "the link", report_);
  }

  // A binding named as another mod's setting: true when it told so.
  bool WrongFile(std::size_t n, const Binding& reading) {
    // An empty owner means that no other mod's file claims the name, and the line is judged as an
    // ordinary binding.
    const std::string owner = FileOfKey(reading.name, social_mod::kModName);
    if (owner.empty()) return false;
    // The line is left alone because the cure involves two files, and a replacement can change
    // only this one.
    LeaveLine(report_.Warn(FindingKind::kWrongFile, n,
                           Quoted(reading.name) + " is a setting of " + owner +
                               ": here it binds a control named " + Quoted(reading.name) + " to " +
                               Quoted(reading.link) + "; move the line into that file"),
              "it belongs in another file: moving it there is yours to do");
    return true;
  }

  // A binding for a control the package does not name: true when it warned.
  bool ControlFinding(std::size_t n, const Binding& reading) {
    // Empty, marked and quoted names are left to the branches in Bound, which have better advice
    // for them than "unknown control".
    if (reading.name.empty() || CommentMarkerAt(reading.name) != nullptr ||
        InQuotes(reading.name) || IsKnownControl(reading.name)) {
      return false;
    }
    const std::string nearest = NearestKnownControl(reading.name);
    if (!nearest.empty()) {
      // The nearest name is only a guess, so it appears in the text but is not offered as a fix
      // that could be applied.
      LeaveLine(
          report_.Warn(FindingKind::kUnknownControl, n,
                       "no control the package knows is named " + Quoted(reading.name) +
                           " (it knows " + KnownControlList() +
                           "): the link opens only if the game " +
                           "has a control of that name; probably " + nearest +
                           " is meant (a guess): " + nearest + "=" + GameText(reading.link)),
          "that " + nearest + " is meant is a guess: which control you meant is yours to say");
      return true;
    }
    // With no similar name there is nothing to suggest, and the game may well have such a control,
    // so a note is enough.
    report_.Note(FindingKind::kUnknownControl, n,
                 "the package knows no control named " + Quoted(reading.name) + " (it knows " +
                     KnownControlList() +
                     "): the link opens only if the game has a control of that name");
    return false;
  }

  // Bound calls this only for a link that is not empty and is no web address, with or without its
  // quotes.
  void LinkFinding(std::size_t n, const Binding& reading) {
    // The link is classified without its quotes, so `meant` has none either, and the fix for a
    // mistyped address removes both faults at once.
    const LinkReading link = ReadLink(WithoutQuotes(reading.link));
    const bool quoted = InQuotes(reading.link);
    const std::string quotes = quoted ? " and the quotes around it" : "";
    switch (link.kind) {
      case LinkKind::kMistyped:
        Fix(report_.Warn(FindingKind::kNotWebAddress, n,
                         Quoted(reading.link) + " is no web address: its \"://\" is mistyped" +
                             quotes + ", so Windows does not open it as one; write " +
                             GameText(Written(reading.name)) + "=" + GameText(link.meant)),
            Written(reading.name) + "=" + link.meant);
        return;
      case LinkKind::kLocalFile:
        // Quotes keep Windows from finding the path, so they get a warning and a fix. A bare path
        // works as a link and is only noted.
        if (quoted) {
          Fix(report_.Warn(
                  FindingKind::kQuotes, n,
                  "Windows is handed the path with the quotes around " +
                      Quoted(WithoutQuotes(reading.link)) +
                      ", which it does not find; remove them: " + GameText(Written(reading.name)) +
                      "=" + GameText(WithoutQuotes(reading.link))),
              Written(reading.name) + "=" + WithoutQuotes(reading.link));
          return;
        }
        report_.Note(FindingKind::kLocalLink, n,
                     Quoted(reading.link) +
                         " is a file or folder on this computer: Windows opens it with the "
                         "program it has for it (a program file runs)");
        return;
      case LinkKind::kWebAddress:
      case LinkKind::kOther:
        break;
    }
    // What remains gives no hint of the address intended, so no replacement line is offered.
    LeaveLine(report_.Warn(FindingKind::kNotWebAddress, n,
                           Quoted(reading.link) +
                               " is not an http:// or https:// address: Windows opens it as "
                               "written, also a file or a program"),
              "which address you meant is yours to say");
  }

  // The name as written in the line (the binding's name is folded to lower case).
  std::string Written(const std::string& folded) const {
    // Blanks are removed first, as the reader does, so "BtnHome = x" yields "BtnHome" and matches
    // the folded "btnhome". If the two differ in more than case, the folded name is returned
    // instead.
    std::string line = trace.latest_line;
    modframe::RemoveWhitespace(line);
    const std::string name = line.substr(0, line.find('='));
    return Lowered(name) == folded ? name : folded;
  }

  FileReport& report_;
};

}  // namespace

FileReport CheckSocial(const std::string& folder) {
  const SettingsPath path = PathFor(social_mod::kModName, social_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(social_mod::kModName, path);
  SocialListener observer(report);
  // The listener adds its findings during this call, so they come before those of
  // AddTextModeFindings. An unusable path is not opened and gives an empty table.
  const social_mod::LinkTable table = path.usable
                                          ? social_mod::ReadLinkTable(path.path.c_str(), observer)
                                          : social_mod::LinkTable{};
  const bool read = FinishOpen(observer.trace, report);
  for (const auto& [name, link] : table.links) {
    // Indexing `origins` adds a 0 for a name the listener was never told about, so such a setting
    // is shown without a line.
    report.settings.push_back(Setting{GameText(name), GameText(link), observer.origins[name], ""});
  }
  if (!read) return report;
  AddTextModeFindings(observer.trace, "the first name", true, report);
  if (table.links.empty())
    report.Note(FindingKind::kNoBindings, 0, "no bindings: mod_social changes nothing");
  return report;
}

}  // namespace check
