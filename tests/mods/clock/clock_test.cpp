// mod_clock through the real path: the built mod loaded into the simulated host, its hooks
// patched at the host addresses, the host's routines called at those addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace {

using hostsim::Routine;
namespace game = hostsim::game;

// Used only to read the bytes at the routines' entries and see whether a hook is in place.
constexpr std::uintptr_t kServerTimeUpdate = 0x50AF50;
constexpr std::uintptr_t kClockUpdate = 0x4CD2E0;

// The server's text holds a month and a day but no year, so expected dates take the current one.
std::string TwoDigitYearNow() {
  std::time_t now = std::time(nullptr);
  char text[8];
  std::strftime(text, sizeof text, "%y", std::localtime(&now));
  return text;
}

// The zone's name as the C runtime writes it for the fixed time zone of the tests.
std::string ZoneName() {
  // Noon UTC on 1 January 1970. The name depends on the zone that SetUp fixes, so this must run
  // after it.
  const std::time_t noon = 43200;
  char text[32];
  std::strftime(text, sizeof text, "%Z", std::localtime(&noon));
  return text;
}

class ClockTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    modtest::FixTimeZone();
  }

  // The two names are the ones the mod searches for. A form or label under another name would
  // never be found.
  void CreateMinimap() {
    form_ = hostsim::NewForm("frmMinimap");
    label_ = hostsim::NewElement("labClock", form_);
  }

  // Starts the mod; with `settings` the settings file holds exactly those bytes.
  loader::Mod& StartClock(const char* settings = nullptr) {
    // A null pointer and an empty string differ: null writes no file, so the default format stays,
    // while "" writes an empty file, which gives an empty format.
    if (settings != nullptr) folder_.Write("vornik.mod.clock", settings);
    return StartMod("clock", folder_.dir());
  }

  // The tick count is set before the host routine runs, because the mod measures elapsed time from
  // the ticks at the moment of capture.
  void Capture(const std::string& text, std::uint64_t ticks) {
    hostsim::SetTickCount(ticks);
    hostsim::SetPendingServerTimeText(text);
    game::ServerTimeUpdate(7);
  }

  // Call this after StartClock: the mod learns the label from its hook on this routine, so a
  // lookup made earlier would pass it by.
  void FindLabel() {
    if (form_ == nullptr) CreateMinimap();
    EXPECT_EQ(game::LabelLookup(), 1);
  }

  // The argument drives only the once-a-second throttle; the time shown comes from the tick count.
  // The caption is returned even when the throttle held the refresh back, so tests that care count
  // the kSetLabelCaption events.
  std::string Refresh(std::uint32_t t) {
    game::ClockUpdate(t);
    return hostsim::ElementCaption(label_);
  }

  modtest::SettingsFolder folder_;
  void* form_ = nullptr;
  void* label_ = nullptr;
};

TEST_F(ClockTest, CapturedServerTimeRunsOnWithTheTicks) {
  StartClock();
  Capture("[02-23 14:05:33:123]", 50000);
  FindLabel();
  // 2500 ms are two whole seconds, and one more is added: 33 + 2 + 1 = 36. The milliseconds in the
  // server's text play no part.
  hostsim::AdvanceTicks(2500);
  EXPECT_EQ(Refresh(1000), "14:05:36 23.02." + TwoDigitYearNow());

  // The host routines ran first, with the arguments unchanged.
  ASSERT_EQ(hostsim::CountOf(Routine::kServerTimeUpdate), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kServerTimeUpdate)[0].Word(0), 7u);
  ASSERT_EQ(hostsim::CountOf(Routine::kClockUpdate), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kClockUpdate)[0].Word(0), 1000u);
}

// At 999 ms no whole second has passed, so 33 + 0 + 1 = 34; at 1000 ms one has, giving 35. The
// arguments 1000 and 2000 merely let both refreshes through the throttle.
TEST_F(ClockTest, ShownTimeIsOneSecondAheadOfTheWholeSecondsElapsed) {
  StartClock("%H:%M:%S\n");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  hostsim::SetTickCount(999);
  EXPECT_EQ(Refresh(1000), "14:05:34");
  hostsim::SetTickCount(1000);
  EXPECT_EQ(Refresh(2000), "14:05:35");
}

TEST_F(ClockTest, BeforeAnyCaptureShowsUptimeAfterTheEpoch) {
  StartClock();
  // Local time is two hours ahead of UTC: 5 whole seconds of uptime plus one.
  FindLabel();
  hostsim::SetTickCount(5400);
  EXPECT_EQ(Refresh(1000), "02:00:06 01.01.70");
}

TEST_F(ClockTest, ThrottleRefreshesOncePerSecondOfTheTimeArgumentAndSurvivesItsWrap) {
  StartClock("%S\n");
  FindLabel();
  EXPECT_EQ(Refresh(999), "");  // the first call below 1000 does not refresh
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 0u);
  Refresh(4294967040u);  // 256 below 2^32
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 1u);
  // The sum wraps to 743, yet the unsigned difference from the last refresh is still 999, too
  // little. A refused call must not move the stored time: the next one, at 768, is only 25 after
  // this one but 1024 after the last refresh.
  Refresh(4294967040u + 999u);
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 1u);
  Refresh(768);  // 1024 later, across the wrap
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 2u);
}

// A call that passes the throttle stores its time even with no label to write to. So 2000 is
// refused, being 500 after 1500, and 2500 is accepted, as a difference of exactly 1000 is enough.
TEST_F(ClockTest, ThrottleRunsWhileNoLabelIsKnown) {
  StartClock("%S\n");
  game::ClockUpdate(1500);  // passes the throttle, but there is no label yet
  FindLabel();
  game::ClockUpdate(2000);  // only 500 after the last update
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 0u);
  game::ClockUpdate(2500);
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 1u);
}

TEST_F(ClockTest, LabelIsLookedUpOnlyWhenTheHostYieldsOne) {
  CreateMinimap();
  StartClock();
  // The form and label already exist, so the absence of a search can only be due to the result 2,
  // which must also reach the caller unchanged.
  hostsim::SetLabelLookupResult(2);
  EXPECT_EQ(game::LabelLookup(), 2);
  EXPECT_EQ(hostsim::CountOf(Routine::kFindForm), 0u);

  hostsim::SetLabelLookupResult(1);
  EXPECT_EQ(game::LabelLookup(), 1);
  ASSERT_EQ(hostsim::CountOf(Routine::kFindForm), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindForm)[0].text, "frmMinimap");
  ASSERT_EQ(hostsim::CountOf(Routine::kFindFormElement), 1u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kFindFormElement)[0].text, "labClock");
  EXPECT_EQ(game::LabelLookup(), 1);  // found: never looked up again
  EXPECT_EQ(hostsim::CountOf(Routine::kFindForm), 1u);
}

// The first lookup searches for the form alone, the second finds the form but not the label, and
// the third finds both. The fourth searches no more, which leaves three form searches in total.
TEST_F(ClockTest, LookupRepeatsUntilBothTheFormAndTheLabelExist) {
  StartClock("%S\n");
  EXPECT_EQ(game::LabelLookup(), 1);  // no form yet
  void* form = hostsim::NewForm("frmMinimap");
  EXPECT_EQ(game::LabelLookup(), 1);  // a form without the label
  EXPECT_EQ(hostsim::CountOf(Routine::kFindForm), 2u);
  EXPECT_EQ(hostsim::CountOf(Routine::kFindFormElement), 1u);
  label_ = hostsim::NewElement("labClock", form);
  EXPECT_EQ(game::LabelLookup(), 1);
  EXPECT_EQ(game::LabelLookup(), 1);
  EXPECT_EQ(hostsim::CountOf(Routine::kFindForm), 3u);
  // A caption being set proves that the label found on the third lookup is the one in use.
  game::ClockUpdate(1000);
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 1u);
}

TEST_F(ClockTest, FormatIsTheFirstLineOnly) {
  StartClock("%H:%M\nsecond line %S\n");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "14:05");
}

TEST_F(ClockTest, CrlfLineEndLeavesNoCarriageReturn) {
  StartClock("%H:%M\r\n%S\r\n");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "14:05");
}

// Character 0x1A ends a file read in text mode by the Windows C runtime. The escape in the literal
// stops at the colon; a hexadecimal digit there would be read as part of it.
TEST_F(ClockTest, CtrlZEndsTheFormat) {
  StartClock("%H:%M\x1A:%S\n");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "14:05");
}

TEST_F(ClockTest, EmptyFileGivesAnEmptyLabelAtEveryRefresh) {
  StartClock("");
  FindLabel();
  EXPECT_EQ(Refresh(1000), "");
  Refresh(2000);
  // The label starts out empty, so its caption alone cannot tell an empty text from no refresh.
  // The event count shows that both refreshes wrote one.
  ASSERT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 2u);
  EXPECT_EQ(hostsim::EventsOf(Routine::kSetLabelCaption)[1].text, "");
}

// The settings have no line end here, so this also covers a format that runs to the end of the
// file, with a lone percent sign as its last character.
TEST_F(ClockTest, ConversionsTheRuntimeRejectsAreShownLiterally) {
  StartClock("%Q %H %Ec %5M %e %T %#Q %");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "%Q 14 %Ec %5M %e %T %#Q %");
}

// msvcrt's "#" flag and "%z", as the product's runtime writes them, on both targets.
TEST_F(ClockTest, AlternateFormsAndTheZoneAreFormatted) {
  StartClock("%#d.%#m. %#H:%#M:%S %#j|%#x|%z\n");
  Capture("[02-03 04:05:33:123]", 0);
  FindLabel();
  const std::string shown = Refresh(1000);
  const std::string::size_type bar = shown.find('|');
  EXPECT_EQ(shown.substr(0, bar), "3.2. 4:5:34 34");
  // The weekday and the year depend on when the test runs, because the server's text gives no
  // year. Only the fixed middle of the long date is looked for.
  const std::string::size_type comma = shown.find(", February 03, ");
  ASSERT_NE(comma, std::string::npos) << shown;  // the long date form, e.g. Tuesday, ...
  EXPECT_EQ(shown.substr(shown.rfind('|') + 1), ZoneName()) << shown;
}

TEST_F(ClockTest, TextLongerThan127CharactersIsEmpty) {
  // 120 dashes and the eight characters of the time make 128, one more than fits.
  StartClock((std::string(120, '-') + "%H:%M:%S").c_str());
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "");
  // The caption was still set once: a text that is too long is replaced by an empty one, and the
  // refresh is not skipped.
  EXPECT_EQ(hostsim::CountOf(Routine::kSetLabelCaption), 1u);
}

// The second text holds four numbers and the third none. Both must leave the first capture in
// force, so two seconds later the label shows 33 + 2 + 1 = 36.
TEST_F(ClockTest, ServerTimeTextWithoutFiveNumbersIsNoCapture) {
  StartClock("%H:%M:%S\n");
  Capture("[02-23 14:05:33:123]", 0);
  Capture("[02-23 14:05]", 0);
  Capture("garbage", 0);
  FindLabel();
  hostsim::SetTickCount(2000);
  EXPECT_EQ(Refresh(1000), "14:05:36");
}

TEST_F(ClockTest, MissingSettingsFileKeepsTheDefaultFormatAndInstallsTheHooks) {
  StartClock();
  // 0xE9 is the opcode of the x86 near jump that a hook writes over the routine's first bytes.
  EXPECT_EQ(hostsim::CurrentBytes(kClockUpdate, 1)[0], 0xE9);
  Capture("[12-31 23:59:58:0]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "23:59:59 31.12." + TwoDigitYearNow());
}

TEST_F(ClockTest, SettingsPathThatDoesNotFitKeepsDefaultsAndInstallsTheHooks) {
  // 300 characters exceed even MAX_PATH, which is 260 on Windows, before the file name is added.
  const std::string long_dir(300, 'd');
  StartMod("clock", long_dir);
  EXPECT_EQ(hostsim::CurrentBytes(kServerTimeUpdate, 1)[0], 0xE9);
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "14:05:34 23.02." + TwoDigitYearNow());
}

TEST_F(ClockTest, LabelKeepsItsLastTextAfterStop) {
  loader::Mod& mod = StartClock("%H:%M:%S\n");
  Capture("[02-23 14:05:33:123]", 0);
  FindLabel();
  EXPECT_EQ(Refresh(1000), "14:05:34");
  mod.Stop();
  // With the hook still in place, the call at 9000 would pass the throttle and show 14:05:39. The
  // unchanged text shows that Stop removed it.
  hostsim::AdvanceTicks(5000);
  EXPECT_EQ(Refresh(9000), "14:05:34");
}

}  // namespace
