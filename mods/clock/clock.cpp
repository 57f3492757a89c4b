// mod_clock: shows the game server's time on the minimap's clock label and keeps it running
// second by second.
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

#include "calendar.h"
#include "clock_format.h"
#include "clock_settings.h"
#include "host_clock.h"
#include "modframe/frame.h"
#include "modframe/winapi.h"
#include "server_time.h"

namespace {

constexpr std::uint32_t kRefreshInterval = 1000;  // ms of the host's time argument

std::string g_clockFormat = clock_mod::kDefaultFormat;
void* g_clockLabel = nullptr;
clock_mod::CalendarTime g_serverTime = 0;
std::uint64_t g_tickBaseline = 0;
std::uint32_t g_lastUpdateTime = 0;
std::tm g_shownTime = {};
char g_clockText[clock_mod::kClockTextSize] = {};

clock_host::ServerTimeUpdateFn g_serverTimeUpdate =
    host::RoutineAt<clock_host::ServerTimeUpdateFn>(clock_host::kServerTimeUpdate);
clock_host::FormLookupReadyFn g_formLookupReady =
    host::RoutineAt<clock_host::FormLookupReadyFn>(clock_host::kFormLookupReady);
clock_host::MinimapUpdateFn g_minimapUpdate =
    host::RoutineAt<clock_host::MinimapUpdateFn>(clock_host::kMinimapUpdate);

void ReadClockSettings(const char* path) {
  g_clockFormat = clock_mod::ReadClockFormat(path, std::move(g_clockFormat));
}

void HOST_CDECL ServerTimeHook(std::uint32_t argument) {
  g_serverTimeUpdate(argument);

  const void* source = host::ReadGlobal<const void*>(clock_host::kServerTimeSource);
  clock_mod::ServerTimeText read;
  const int parsed =
      clock_mod::ReadServerTimeText(host::Text(source, clock_host::kServerTimeText), read);
  // A text without all five numbers the clock uses is no server time: keep the last capture.
  // Nor is one whose month has no predecessor in int (the record counts months from 0).
  if (parsed < 5 || read.month == INT_MIN) return;

  std::tm captured = {};
  if (!clock_mod::ToLocalTime(clock_mod::CurrentTime(), captured)) return;
  captured.tm_sec = read.second;
  captured.tm_min = read.minute;
  captured.tm_hour = read.hour;
  captured.tm_mday = read.day;
  captured.tm_mon = read.month - 1;
  captured.tm_isdst = -1;
  g_serverTime = clock_mod::MakeTime(captured);
  g_tickBaseline = GetTickCount64();
}

std::uint8_t HOST_THISCALL ClockLabelLookupHook(void* self) {
  const std::uint8_t ready = g_formLookupReady(self);
  if (ready == 1 && g_clockLabel == nullptr) {
    void* form = clock_host::FindForm(clock_host::FormManager(), clock_host::kMinimapForm);
    if (form != nullptr) g_clockLabel = clock_host::FindFormElement(form, clock_host::kClockLabel);
  }
  return ready;
}

void HOST_THISCALL ClockUpdateHook(void* self, std::uint32_t time_ms) {
  g_minimapUpdate(self, time_ms);
  if (time_ms - g_lastUpdateTime < kRefreshInterval) return;
  g_lastUpdateTime = time_ms;
  if (g_clockLabel == nullptr) return;

  const std::uint64_t elapsed = GetTickCount64() - g_tickBaseline;
  const clock_mod::CalendarTime shown =
      g_serverTime + static_cast<clock_mod::CalendarTime>(elapsed / 1000) + 1;
  if (clock_mod::ToLocalTime(shown, g_shownTime)) {
    clock_mod::RenderClockText(g_clockText, sizeof g_clockText, g_clockFormat.c_str(), g_shownTime);
  } else {
    g_clockText[0] = '\0';  // a time the runtime cannot convert shows as the empty text
  }
  clock_host::SetLabelCaption(g_clockLabel, g_clockText);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_serverTimeUpdate, &ServerTimeHook),
    modframe::MakeHook(&g_formLookupReady, &ClockLabelLookupHook),
    modframe::MakeHook(&g_minimapUpdate, &ClockUpdateHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod = modframe::DefineMod(
    clock_mod::kModName, "1.0", "Tarnel", &ReadClockSettings, clock_mod::kSettingsPathRule, kHooks);
