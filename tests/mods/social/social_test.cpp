// mod_social through the real path: the built mod started on a settings file the test writes,
// controls acted on through host 0x473BF0, the shell's requests seen by the simulator.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace {

using hostsim::Routine;
namespace game = hostsim::game;

constexpr char kModName[] = "vornik.mod.social";
constexpr std::uintptr_t kHandleControlClick = 0x473BF0;

// The host's own four further arguments, distinct so that a swapped or dropped one shows.
constexpr std::uint32_t kA = 0x11111111, kB = 0x22222222, kC = 0x33333333, kD = 0x44444444;

// Logged arguments are 32-bit words, so pointers are brought to that width before comparing. Null
// becomes 0.
std::uint32_t Word(const void* pointer) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Tests write the settings and start the mod, click, then call one of the two expectations. These
// exclude each other: a click either reaches the host's action or opens a link. Both look at the
// whole log, so they suit tests with a single click.
class SocialTest : public modtest::HostTest {
 protected:
  loader::Mod& StartWith(const std::string& settings) {
    folder_.Write(kModName, settings);
    return StartMod("social", folder_.dir());
  }

  // Acts on the control through the host, as the game would.
  static void Click(void* control) { game::HandleControlClick(control, kA, kB, kC, kD); }

  // The host ran the control's own action exactly once, with the five arguments unchanged,
  // and the shell was asked for nothing.
  static void ExpectHostActed(const void* control) {
    const std::vector<hostsim::Event> clicks = hostsim::EventsOf(Routine::kHandleControlClick);
    // Guards the index below. A failed ASSERT leaves only this helper, and the calling test
    // carries on.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].args, (std::vector<std::uint32_t>{Word(control), kA, kB, kC, kD}));
    EXPECT_TRUE(hostsim::ShellOpens().empty());
  }

  // The shell was asked once to open `link` exactly as the settings file gives it, and the
  // control's own action did not run.
  static void ExpectLinkOpened(const std::string& link) {
    ASSERT_EQ(hostsim::ShellOpens().size(), 1u);
    const hostsim::ShellOpen& open = hostsim::ShellOpens()[0];
    EXPECT_EQ(open.window, 0u);
    EXPECT_EQ(open.verb, "open");
    EXPECT_EQ(open.file, link);
    // The log tells a null pointer from an empty string, and the mod must pass null here.
    EXPECT_TRUE(open.parameters_null);
    EXPECT_TRUE(open.directory_null);
    EXPECT_EQ(open.show_command, 1);  // SW_SHOWNORMAL
    // Opening a link replaces the control's own action; running both would fail here.
    EXPECT_EQ(hostsim::CountOf(Routine::kHandleControlClick), 0u);
  }

  modtest::SettingsFolder folder_;
};

// A present but empty `link` differs from none: "discord=" must ask the shell to open an empty
// string, while none means the shell is not asked at all.
struct ClickCase {
  const char* title;
  std::string settings;
  std::string control;
  std::optional<std::string> link;  // none: the host acts on the control itself
};

// GoogleTest uses this to name the case in failure messages.
std::ostream& operator<<(std::ostream& out, const ClickCase& c) {
  return out << c.title;
}

class SocialClickTest : public SocialTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(SocialClickTest, OpensTheBoundLinkOrLeavesTheControlToTheHost) {
  const ClickCase& c = GetParam();
  StartWith(c.settings);
  // The control gets its name exactly as the case spells it, so any folding of upper and lower
  // case has to happen in the mod.
  void* control = hostsim::NewElement(c.control);
  Click(control);
  if (c.link) {
    ExpectLinkOpened(*c.link);
  } else {
    ExpectHostActed(control);
  }
}

// Whitespace goes from both sides of the first equals sign, so "  face book " binds "facebook" and
// later equals signs stay in the link. Bytes 0xC9 and 0xE9 differ by 0x20, as ASCII letter pairs
// do, yet must not match: folding covers ASCII letters only. The prefix cases run both ways, so a
// comparison over just the shorter name would fail one. The long name folds to 26 characters, and
// the control with the extra X has 27, one more than any bound name.
INSTANTIATE_TEST_SUITE_P(
    Bindings, SocialClickTest,
    testing::Values(
        ClickCase{"WhitespaceRemovedEverywhere", "  face book =  https://example.org/ our page \n",
                  "facebook", "https://example.org/ourpage"},
        ClickCase{"EveryCWhitespaceByte", "\tmy\vguild\f= https://g.example/\x0b x \r\n", "myguild",
                  "https://g.example/x"},
        ClickCase{"SecondEqualsBelongsToTheLink", "wiki=https://w.example/?a=b=c\n", "wiki",
                  "https://w.example/?a=b=c"},
        ClickCase{"EmptyNameMatchesTheUnnamedControl", "=https://empty.example/\n", "",
                  "https://empty.example/"},
        ClickCase{"EmptyLinkIsOpenedToo", "discord=\n", "discord", ""},
        ClickCase{"LaterLineWinsAcrossCases",
                  "Shop=https://first.example/\nSHOP=https://second.example/\n", "sHoP",
                  "https://second.example/"},
        ClickCase{"HostNameFoldedToo", "forum=https://f.example/\n", "FORUM", "https://f.example/"},
        ClickCase{"LinkKeepsItsCase", "x=HTTPS://Example.ORG/Path\n", "X",
                  "HTTPS://Example.ORG/Path"},
        ClickCase{"HighBytesMatchExactly", "Caf\xC9=https://c.example/\n", "CAF\xC9",
                  "https://c.example/"},
        ClickCase{"HighBytesAreNotFolded", "caf\xC9=https://c.example/\n", "caf\xE9", std::nullopt},
        ClickCase{"LineWithoutEqualsAddsNothing", "justtext\n\n \t \nok=https://ok.example/\n",
                  "justtext", std::nullopt},
        ClickCase{"LinesAfterSkippedOnesStillCount", "justtext\n\n \t \nok=https://ok.example/\n",
                  "ok", "https://ok.example/"},
        ClickCase{"CtrlZEndsTheLink",
                  "site=https://s.example/\x1A"
                  "x\n",
                  "site", "https://s.example/"},
        ClickCase{"NothingAfterCtrlZIsRead",
                  "a=https://a.example/\n\x1A\nlate=https://l.example/\n", "late", std::nullopt},
        ClickCase{"CrLfLineEnds", "one=https://1.example/\r\ntwo=https://2.example/\r\n", "two",
                  "https://2.example/"},
        ClickCase{"LastLineWithoutLineFeed", "first=https://1.example/\nlast=https://z.example/",
                  "last", "https://z.example/"},
        ClickCase{"BoundNamePrefixOfControl", "face=https://f.example/\n", "facebook",
                  std::nullopt},
        ClickCase{"ControlPrefixOfBoundName", "facebook=https://f.example/\n", "face",
                  std::nullopt},
        ClickCase{"LongName", "A Very Long Control Name Indeed = https://long.example/\n",
                  "aVeryLongControlNameIndeed", "https://long.example/"},
        ClickCase{"LongerThanEveryBoundName", "A Very Long Control Name Indeed=https://l/\n",
                  "aVeryLongControlNameIndeedX", std::nullopt},
        ClickCase{"UnboundControl", "other=https://o.example/\n", "btnClose", std::nullopt}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.title); });

TEST_F(SocialTest, NullControlGoesToTheHostWithAllFiveArguments) {
  // With the empty name bound, a mod that treated null as an unnamed control would open this link.
  StartWith("=https://empty.example/\n");  // the empty name is bound; a null control is not it
  Click(nullptr);
  // The first logged argument must be 0, followed by the four others unchanged.
  ExpectHostActed(nullptr);
}

TEST_F(SocialTest, WithoutSettingsFileTheHookIsInstalledAndEveryControlGoesToTheHost) {
  // Starts without StartWith, so the folder holds no settings file.
  StartMod("social", folder_.dir());
  const std::vector<std::uint8_t> stub = hostsim::StubBytes(kHandleControlClick);
  // The first five bytes at the host's address must differ from the original stub, which shows the
  // hook is in place although no link is bound. The click below then shows that it passes the
  // control through.
  EXPECT_NE(hostsim::CurrentBytes(kHandleControlClick, 5),
            std::vector<std::uint8_t>(stub.begin(), stub.begin() + 5));
  void* control = hostsim::NewElement("btnHome");
  Click(control);
  ExpectHostActed(control);
}

TEST_F(SocialTest, EveryClickOpensTheLinkAgain) {
  StartWith("home=https://h.example/\n");
  void* control = hostsim::NewElement("Home");
  Click(control);
  Click(control);
  // ExpectLinkOpened demands exactly one request, so the two are checked by hand. A mod that
  // remembered an opened link and skipped it would leave one here.
  ASSERT_EQ(hostsim::ShellOpens().size(), 2u);
  EXPECT_EQ(hostsim::ShellOpens()[1].file, "https://h.example/");
  EXPECT_EQ(hostsim::CountOf(Routine::kHandleControlClick), 0u);
}

TEST_F(SocialTest, AfterStopTheHostActsOnBoundControls) {
  loader::Mod& mod = StartWith("home=https://h.example/\n");
  // The name is bound, so the click would open the link if the hook were still active. The host's
  // action running shows that stopping took it out.
  mod.Stop();
  void* control = hostsim::NewElement("home");
  Click(control);
  ExpectHostActed(control);
}

}  // namespace
