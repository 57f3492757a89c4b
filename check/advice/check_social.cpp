// mod_social's file: name=link lines; a line without "=" is ignored.
#include <map>
#include <string>

#include "advice.h"
#include "checks.h"
#include "file_trace.h"
#include "link_table.h"
#include "modframe/text.h"
#include "printable.h"

namespace check {

namespace {

bool IsWebAddress(const std::string& lowered) {
  return StartsWith(lowered, "http://") || StartsWith(lowered, "https://");
}

class SocialListener final : public Traced<modframe::SettingsListener> {
 public:
  explicit SocialListener(FileReport& report) : report_(report) {}

  void Tell(const modframe::Reading& told) override {
    const std::size_t n = told.line;
    switch (told.kind) {
      case modframe::ReadingKind::kNoSeparator:
        report_.Note(n, "no \"=\": the line is ignored");
        return;
      case modframe::ReadingKind::kOverride:
        report_.Warn(n, Quoted(std::string(told.key)) +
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

  std::map<std::string, std::size_t> origins;  // name -> the line that bound it last

 private:
  struct Binding {
    std::string name;  // folded
    std::string link;
  };

  void Bound(std::size_t n, const Binding& reading) {
    origins[reading.name] = n;
    for (const std::string& word : SplitWords(trace.lines.back(), "=")) {
      std::string joined = word;
      modframe::RemoveWhitespace(joined);
      report_.Warn(
          n, "blanks are removed from inside " + Quoted(word) + ": it reads as " + Quoted(joined));
    }
    if (reading.name.empty()) {
      report_.Warn(n, "nothing before \"=\": the link is bound to a control without a name");
    } else if (CommentMarkerAt(reading.name) != nullptr) {
      report_.Warn(n, Quoted(reading.name) + " is a binding: a " + CommentMarkerList() +
                          " in front does not switch it off; take out the \"=\" instead");
    } else if (InQuotes(reading.name)) {
      report_.Warn(n, "the mod looks for a control named " + GameText(reading.name) +
                          ", quotes and all; remove the quotes: " +
                          GameText(WithoutQuotes(reading.name)) + "=" + GameText(reading.link));
    }
    const std::string link = Lowered(reading.link);
    const std::string unquoted = Lowered(WithoutQuotes(reading.link));
    if (reading.link.empty()) {
      report_.Note(n, "an empty link: the control's own action is switched off");
    } else if (InQuotes(reading.link) && IsWebAddress(unquoted)) {
      report_.Warn(n, "Windows is handed the link with the quotes around " +
                          Quoted(WithoutQuotes(reading.link)) +
                          ", which is no web address; remove them: " + GameText(reading.name) +
                          "=" + GameText(WithoutQuotes(reading.link)));
    } else if (!IsWebAddress(link)) {
      report_.Warn(n, Quoted(reading.link) +
                          " is not an http:// or https:// address: Windows opens it as written, "
                          "also a file or a program");
    }
    WarnWhenUtf8(n, reading.name, "the mod looks for a control named " + Quoted(reading.name),
                 "the name", report_);
    WarnWhenUtf8(n, reading.link, "Windows opens " + Quoted(reading.link), "the link", report_);
  }

  FileReport& report_;
};

}  // namespace

FileReport CheckSocial(const std::string& folder) {
  const SettingsPath path = PathFor(social_mod::kModName, social_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(social_mod::kModName, path);
  SocialListener observer(report);
  const social_mod::LinkTable table = path.usable
                                          ? social_mod::ReadLinkTable(path.path.c_str(), observer)
                                          : social_mod::LinkTable{};
  const bool read = FinishOpen(observer.trace, report);
  for (const auto& [name, link] : table.links) {
    report.settings.push_back(Setting{GameText(name), GameText(link), observer.origins[name]});
  }
  if (!read) return report;
  AddTextModeFindings(observer.trace, "the first name", true, report);
  if (table.links.empty()) report.Note(0, "no bindings: mod_social changes nothing");
  return report;
}

}  // namespace check
