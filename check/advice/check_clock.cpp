// mod_clock's file: the first line is the clock's strftime format.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "advice.h"
#include "calendar.h"
#include "checks.h"
#include "clock_format.h"
#include "clock_settings.h"
#include "file_trace.h"
#include "pasted_text.h"
#include "printable.h"

namespace check {

namespace {

// `time` moved by `years` and set to the month (0 for January), day and time of day given,
// in local time.
std::tm Moved(std::tm time, int years, int month, int day, int hour, int minute, int second) {
  time.tm_year += years;
  time.tm_mon = month;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  time.tm_isdst = -1;
  clock_mod::CalendarTime at = clock_mod::MakeTime(time);
  clock_mod::ToLocalTime(at, time);
  return time;
}

// The moment the sample clock text shows: 23 February of this year, 14:05:36 local time.
std::tm SampleTime() {
  std::tm now = {};
  if (!clock_mod::ToLocalTime(clock_mod::CurrentTime(), now)) return now;
  return Moved(now, 0, 1, 23, 14, 5, 36);
}

// Another moment, on which every field of the sample differs (year, month, day, weekday, hour,
// AM/PM, minute, second).
std::tm OtherTime(const std::tm& time) {
  return Moved(time, 1, 10, 5, 3, 47, 12);
}

std::string ClockText(const std::string& format, const std::tm& time) {
  char text[clock_mod::kClockTextSize];
  clock_mod::RenderClockText(text, sizeof text, format.c_str(), time);
  return text;
}

// False when the clock shows the same text at every moment: no conversion in the format.
bool ClockTextChanges(const std::string& format) {
  return ClockText(format, SampleTime()) != ClockText(format, OtherTime(SampleTime()));
}

// The length of the sample text without the clock's limit.
std::size_t FullClockTextLength(const std::string& format) {
  std::vector<char> text(format.size() * 64 + 1024);
  clock_mod::RenderClockText(text.data(), text.size(), format.c_str(), SampleTime());
  return std::strlen(text.data());
}

// What to write for a conversion that other runtimes define and the clock shows as written.
const char* FormattedAlternative(const std::string& conversion) {
  static const struct {
    const char* written;
    const char* instead;
  } kAlternatives[] = {{"%e", "%#d"},        {"%T", "%H:%M:%S"}, {"%R", "%H:%M"},
                       {"%D", "%m/%d/%y"},   {"%F", "%Y-%m-%d"}, {"%k", "%#H"},
                       {"%l", "%#I"},        {"%P", "%p"},       {"%h", "%b"},
                       {"%r", "%I:%M:%S %p"}};
  for (const auto& alternative : kAlternatives) {
    if (conversion == alternative.written) return alternative.instead;
  }
  return nullptr;
}

// "HH:mm:ss" and the like, the date patterns of other programs, as conversions: each run of
// one of their letters that stands alone as a word becomes the conversion it means. Empty when
// the line holds none.
std::string FromDatePattern(const std::string& line) {
  static const struct {
    const char* run;
    const char* conversion;
  } kRuns[] = {{"HH", "%H"},   {"H", "%H"},    {"hh", "%I"}, {"h", "%I"},  {"mm", "%M"},
               {"ss", "%S"},   {"dd", "%d"},   {"d", "%d"},  {"MM", "%m"}, {"MMM", "%b"},
               {"MMMM", "%B"}, {"yyyy", "%Y"}, {"yy", "%y"}, {"tt", "%p"}, {"YYYY", "%Y"},
               {"YY", "%y"},   {"DD", "%d"}};
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  std::string out;
  bool changed = false;
  for (std::size_t i = 0; i < line.size();) {
    if (!letter(line[i]) || (i > 0 && line[i - 1] == '%')) {
      out += line[i++];
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && letter(line[end])) ++end;
    const std::string word = line.substr(i, end - i);
    const char* conversion = nullptr;
    for (const auto& run : kRuns) {
      if (word == run.run) conversion = run.conversion;
    }
    out += conversion != nullptr ? conversion : word;
    changed = changed || conversion != nullptr;
    i = end;
  }
  return changed ? out : std::string();
}

}  // namespace

std::string ClockSampleText(const std::string& format) {
  return ClockText(format, SampleTime());
}

namespace {

constexpr OneTextFile kClockWords = {"the clock shows", "the clock shows", "the format",
                                     "put the format on the first line", "the clock shows"};

}  // namespace

FileReport CheckClock(const std::string& folder) {
  const SettingsPath path = PathFor(clock_mod::kModName, clock_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(clock_mod::kModName, path);
  Traced<ListenerToLines> observer;
  const std::string format =
      path.usable
          ? clock_mod::ReadClockFormat(path.path.c_str(), clock_mod::kDefaultFormat, observer)
          : std::string(clock_mod::kDefaultFormat);
  const bool read = FinishOpen(observer.trace, report);
  const std::string line = read && observer.trace.line_count > 0 ? observer.trace.first_line : "";
  const std::size_t origin = read ? 1 : 0;

  report.settings.push_back(Setting{
      "format", GameText(read ? line : std::string(clock_mod::kDefaultFormat)), origin, ""});
  const std::string sample = ClockSampleText(format);
  report.settings.push_back(Setting{"clock text (23 Feb, 14:05:36)", GameText(sample), origin, ""});
  if (!read) return report;

  AddTextModeFindings(observer.trace, "the clock format, and shows it in the clock", false, report);
  const std::size_t lines = LinesInFile(path.path);
  if (line.empty()) {
    WarnEmptyFirstLine(kClockWords, clock_mod::kDefaultFormat, lines, report);
    return report;
  }
  if (sample.empty()) {
    report.Warn(FindingKind::kCutAtLimit, 1,
                "the clock shows nothing: its text would be " +
                    std::to_string(FullClockTextLength(format)) + " characters, more than " +
                    std::to_string(clock_mod::kClockTextSize - 1) + "; shorten the format");
  }
  const FirstLines first = {FileLines(path.path, 2), clock_mod::kModName, &ClockSampleText,
                            &ClockTextChanges};
  if (WarnPastedFirstLine(first, kClockWords, report)) return report;
  const std::string undoubled = WithPercentsUndoubled(line);
  if (!undoubled.empty() && ClockTextChanges(undoubled)) {
    FixLine(report.Warn(FindingKind::kDoubledPercent, 1,
                        "the clock always shows " + Quoted(sample) + ": \"%%\" prints one \"%\", " +
                            "so a conversion written with two, such as %%H, shows as written; " +
                            "write each conversion with one \"%\": " + GameText(undoubled)),
            undoubled);
    return report;
  }
  const bool as_written = WarnFirstLineShownAsWritten(line, sample, kClockWords,
                                                      clock_mod::kDefaultFormat, lines, report);
  const std::vector<std::string> shown = clock_mod::ConversionsShownAsWritten(line);
  // A conversion shown as written has its own warning below, with what to write for it.
  if (!as_written && shown.empty() && !sample.empty() && !ClockTextChanges(format)) {
    const std::string pattern = FromDatePattern(line);
    const std::string fixed = pattern.empty() ? line + " " + clock_mod::kDefaultFormat : pattern;
    Finding& finding =
        report.Warn(FindingKind::kNoConversion, 1,
                    "the clock always shows " + Quoted(sample) +
                        ": the format holds no conversion such as %H; " +
                        (pattern.empty() ? "add some, such as " : "write ") + GameText(fixed));
    // Another program's date pattern has one reading; conversions added to a text are a choice.
    if (pattern.empty()) {
      LeaveLine(finding, "which conversions the clock should show is yours to choose");
    } else {
      FixLine(finding, fixed);
    }
  }
  if (!shown.empty()) {
    std::string list, instead, fixed = line;
    for (const std::string& conversion : shown) {
      list += (list.empty() ? "" : ", ") + Quoted(conversion);
      const char* alternative = FormattedAlternative(conversion);
      if (alternative == nullptr) continue;
      instead += std::string(instead.empty() ? "" : ", ") + alternative + " for " + conversion;
      const std::size_t at = fixed.find(conversion);
      if (at != std::string::npos) fixed.replace(at, conversion.size(), alternative);
    }
    Finding& finding =
        report.Warn(FindingKind::kShownAsWritten, 1,
                    "the clock shows " + list + " as written (it does not format " +
                        (shown.size() == 1 ? "it" : "them") + "); " +
                        (instead.empty() ? "the readme lists the conversions it formats"
                                         : "write " + instead + ": " + GameText(fixed)));
    if (fixed != line) FixLine(finding, fixed);
  }
  WarnWhenUtf8(1, line, "the clock shows " + Quoted(sample), "the clock format", report);
  return report;
}

}  // namespace check
