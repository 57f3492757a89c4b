// mod_clock's file: the first line is the clock's strftime format.
#include <ctime>
#include <string>
#include <vector>

#include "calendar.h"
#include "checks.h"
#include "clock_format.h"
#include "clock_settings.h"
#include "file_trace.h"
#include "printable.h"

namespace check {

namespace {

// The moment the sample clock text shows: 23 February of this year, 14:05:36 local time.
std::tm SampleTime() {
  // The fields start at zero, so there is a defined value to return when the local time cannot be
  // had.
  std::tm time = {};
  if (!clock_mod::ToLocalTime(clock_mod::CurrentTime(), time)) return time;
  time.tm_mon = 1;
  time.tm_mday = 23;
  time.tm_hour = 14;
  time.tm_min = 5;
  time.tm_sec = 36;
  // The flag filled in above belongs to today's date; -1 leaves it to the conversion to find out
  // whether daylight time holds on 23 February. With a summer flag kept, the hour could come out
  // shifted.
  time.tm_isdst = -1;
  // The weekday and the day of the year are still today's. Going to a calendar time and back
  // computes them for the sample date, so a format that shows the weekday gets the right one.
  clock_mod::CalendarTime at = clock_mod::MakeTime(time);
  clock_mod::ToLocalTime(at, time);
  return time;
}

}  // namespace

std::string ClockSampleText(const std::string& format) {
  char text[clock_mod::kClockTextSize];
  clock_mod::RenderClockText(text, sizeof text, format.c_str(), SampleTime());
  return text;
}

FileReport CheckClock(const std::string& folder) {
  const SettingsPath path = PathFor(clock_mod::kModName, clock_mod::kSettingsPathRule, folder);
  FileReport report = StartReport(clock_mod::kModName, path);
  // Starting from the default keeps the sample meaningful when the path is not usable and no read
  // takes place.
  std::string format = clock_mod::kDefaultFormat;
  Traced<modframe::SettingsFileObserver> observer;
  if (path.usable) clock_mod::ReadClockFormat(path.path.c_str(), format, &observer);
  const bool read = FinishOpen(observer.trace, report);
  const std::string line = read && !observer.trace.lines.empty() ? observer.trace.lines[0] : "";
  // Settings carry the number of the line they come from; 0 marks a built-in default.
  const std::size_t origin = read ? 1 : 0;

  report.settings.push_back(
      Setting{"format", Printable(read ? line : std::string(clock_mod::kDefaultFormat)), origin});
  const std::string sample = ClockSampleText(format);
  report.settings.push_back(Setting{"clock text (23 Feb, 14:05:36)", Printable(sample), origin});
  if (!read) return report;

  AddTextModeFindings(observer.trace, "the clock format, and shows it in the clock", false, report);
  // Returning here also keeps the empty sample from being reported below as a text that is too
  // long.
  if (line.empty()) {
    report.Warn(1, "the first line is empty: the clock shows an empty text");
    return report;
  }
  const std::vector<std::string> shown = clock_mod::ConversionsShownAsWritten(line);
  if (!shown.empty()) {
    std::string list;
    for (const std::string& conversion : shown)
      list += (list.empty() ? "" : ", ") + Quoted(conversion);
    report.Warn(1, "the clock does not format " + list + ": shown as written");
  }
  if (sample.empty()) {
    report.Warn(1, "the clock text is longer than 127 characters: the clock shows nothing");
  }
  return report;
}

}  // namespace check
