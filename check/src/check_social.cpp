// mod_social's file: name=link lines; a line without "=" is ignored.
#include <map>
#include <string>

#include "checks.h"
#include "file_trace.h"
#include "link_table.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

// Adds findings while the link table is being read: the traced base supplies the raw lines, and
// OnReading judges one parsed line at a time. It keeps a reference to the report, which must
// outlive it.
class SocialObserver final : public Traced<social_mod::LinkTableObserver> {
 public:
  explicit SocialObserver(FileReport& report) : report_(report) {}

  void OnReading(const social_mod::BindingReading& reading) override {
    const std::size_t n = reading.number;
    if (!reading.bound) {
      // Blank lines pass without a note.
      if (!reading.text.empty()) report_.Note(n, "no \"=\": the line is ignored");
      return;
    }
    const auto earlier = origins.find(reading.name);
    if (earlier != origins.end()) {
      report_.Warn(n, Quoted(reading.name) +
                          " is bound again (names match in any case): this "
                          "line overrides line " +
                          std::to_string(earlier->second));
    }
    origins[reading.name] = n;
    // This relies on the trace already holding the current line as its last one when OnReading
    // runs.
    for (const std::string& word : SplitWords(trace.lines.back(), "=")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      report_.Warn(
          n, "blanks are removed from inside " + Quoted(word) + ": it reads as " + Quoted(joined));
    }
    if (reading.name.empty()) {
      report_.Warn(n, "nothing before \"=\": the link is bound to a control without a name");
    } else if (StartsWith(reading.name, "#") || StartsWith(reading.name, "//") ||
               StartsWith(reading.name, ";")) {
      report_.Warn(n, Quoted(reading.name) +
                          " is a binding: a \"#\", \"//\" or \";\" in front does not switch it "
                          "off; take out the \"=\" instead");
    }
    const std::string link = Lowered(reading.link);
    if (reading.link.empty()) {
      // A note leaves the exit status at 0, while the warning below raises it to 1.
      report_.Note(n, "an empty link: the control's own action is switched off");
    } else if (!StartsWith(link, "http://") && !StartsWith(link, "https://")) {
      report_.Warn(n, Quoted(reading.link) +
                          " is not an http:// or https:// address: Windows opens it as written, "
                          "also a file or a program");
    }
  }

  // CheckSocial reads this after the file is done, to give the bindings their line numbers.
  std::map<std::string, std::size_t> origins;  // name -> the line that bound it last

 private:
  FileReport& report_;
};

}  // namespace

FileReport CheckSocial(const std::string& folder) {
  const SettingsPath path = PathFor(social_mod::kModName, social_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(social_mod::kModName, path);
  social_mod::LinkTable table;
  SocialObserver observer(report);
  if (path.usable) social_mod::ReadLinkTable(path.path.c_str(), table, &observer);
  const bool read = FinishOpen(observer.trace, report);
  for (const auto& [name, link] : table.links) {
    // The names in the table and in origins must have the same form. A name that no reading
    // recorded gets 0 here, which marks it as a default.
    report.settings.push_back(Setting{Printable(name), Printable(link), observer.origins[name]});
  }
  if (!read) return report;
  AddTextModeFindings(observer.trace, "the first name", true, report);
  if (table.links.empty()) report.Note(0, "no bindings: mod_social changes nothing");
  return report;
}

}  // namespace check
