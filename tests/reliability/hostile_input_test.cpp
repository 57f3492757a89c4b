// Settings files nobody should write, read by the real mods through the loader: a NUL byte in
// a line, a byte-order mark, CRLF and lone CR line ends, no final line feed, a 16 MiB line,
// random bytes, and a folder where the file should be. No crash, no hang, and the exact
// result where the reading rules fix one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "reliability_support.h"
#include "scenario.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t k16MiB = 16u << 20;
const std::string kBom = "\xEF\xBB\xBF";

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// What a settings file holds, or a folder in its place, or (as_is) whatever the test put
// there itself.
struct Content {
  Content(std::string file_bytes) : bytes(std::move(file_bytes)) {}  // NOLINT: implicit
  Content(bool is_folder, bool leave_as_is) : folder(is_folder), as_is(leave_as_is) {}

  std::string bytes;
  bool folder = false;
  bool as_is = false;
};

Content Folder() {
  return Content(true, false);
}

class HostileSettingsTest : public modtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    modtest::FixTimeZone();
  }

  void Place(const std::string& mod_name, const Content& content) {
    if (content.as_is) return;
    if (content.folder) {
      folder_.Remove(mod_name);
      std::filesystem::create_directories(folder_.SettingsPath(mod_name));
      folder_made_ = folder_.SettingsPath(mod_name);
    } else {
      folder_.Write(mod_name, content.bytes);
    }
  }

  void TearDown() override {
    HostTest::TearDown();
    if (!folder_made_.empty()) std::filesystem::remove_all(folder_made_);
  }

  // What each mod shows once started on `content` (see reliability_support.h).
  std::string ClockCaption(const Content& content) {
    Place("vornik.mod.clock", content);
    StartMod("clock", folder_.dir());
    return reliability::ClockCaption();
  }
  std::string PowerLabel(const Content& content) {
    Place("vornik.mod.power", content);
    StartMod("power", folder_.dir());
    return reliability::PowerLabel();
  }
  std::uint32_t EnemyNameColour(const Content& content) {
    Place("vornik.mod.enemy", content);
    StartMod("enemy", folder_.dir());
    return reliability::EnemyNameColour();
  }
  std::string SocialLink(const Content& content) {
    Place("vornik.mod.social", content);
    StartMod("social", folder_.dir());
    return reliability::SocialLink();
  }

  modtest::SettingsFolder folder_;
  std::string folder_made_;
};

using reliability::DefaultClockText;

// A settings file and the text the mod then shows.
struct TextCase {
  const char* name;
  Content content;
  std::string expected;
};

TEST_F(HostileSettingsTest, ClockFormatLine) {
  const std::vector<TextCase> cases = {
      {"NUL ends the format", {"%H\0:%M\n"s}, "14"},
      {"byte-order mark is text", {kBom + "%H:%M\n"}, kBom + "14:05"},
      {"CRLF ends the line", {"%H:%M\r\n%S\r\n"s}, "14:05"},
      {"lone CR is text", {"%H:%M\r%S\n"s}, "14:05\r34"},
      {"no final line feed", {"%M:%S"s}, "05:34"},
      {"undefined conversions shown as written", {"%Q %5H %E %O %-M %"s}, "%Q %5H %E %O %-M %"},
      {"16 MiB line is too long for the label", {std::string(k16MiB, 'x') + "\n"}, ""},
      {"empty file", {""s}, ""},
      {"folder in place of the file keeps the default", Folder(), DefaultClockText()},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClockCaption(c.content), c.expected);
    TearDown();
    SetUp();
  }
}

#ifndef _WIN32
// A FIFO opens only once someone writes to it: the mod must not wait for that.
TEST_F(HostileSettingsTest, FifoInPlaceOfTheFileKeepsTheDefault) {
  ASSERT_EQ(mkfifo(folder_.SettingsPath("vornik.mod.clock").c_str(), 0600), 0);
  EXPECT_EQ(ClockCaption(Content(false, true)), DefaultClockText());
  folder_.Remove("vornik.mod.clock");
}
#endif

TEST_F(HostileSettingsTest, PowerLabelLine) {
  const std::vector<TextCase> cases = {
      {"NUL ends the label", {"P\0{:power:}\n"s}, "P"},
      {"byte-order mark is text", {kBom + "{:power:}\n"}, kBom + "1234"},
      {"CRLF ends the line", {"<{:power:}>\r\nnext\r\n"s}, "<1234>"},
      {"lone CR is text", {"<{:power:}>\rmore\n"s}, "<1234>\rmore"},
      {"no final line feed, percent shown", {"{:power:}%"s}, "1234%"},
      {"16 MiB line cut to 31 characters",
       {"{:power:}" + std::string(k16MiB, 'x') + "\n"},
       "1234" + std::string(27, 'x')},
      {"folder in place of the file keeps the bare number", Folder(), "1234"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PowerLabel(c.content), c.expected);
    TearDown();
    SetUp();
  }
}

struct EnemyCase {
  const char* name;
  Content content;
  std::uint32_t expected;
};

TEST_F(HostileSettingsTest, EnemySettingsLines) {
  constexpr std::uint32_t kHostWhite = 0xFFFFFFFF;
  constexpr std::uint32_t kDefaultEnemy = 0xFFFF0000;
  const std::vector<EnemyCase> cases = {
      {"NUL after the number leaves no number",
       {"maps=arena\nenemy_color=FF00\0"
        "00FF\n"s},
       0},
      {"NUL inside a map name", {"maps=are\0na\nenemy_color=11223344\n"s}, kHostWhite},
      {"byte-order mark hides the first key",
       {kBom + "enemy_color=11223344\nmaps=arena\n"},
       kDefaultEnemy},
      {"CRLF ends the line", {"maps=arena\r\nenemy_color=11223344\r\n"s}, 0x11223344},
      {"lone CR joins the lines", {"maps=arena\renemy_color=11223344\n"s}, kHostWhite},
      {"no final line feed", {"maps=arena\nenemy_color=11223344"s}, 0x11223344},
      {"16 MiB of leading zeros",
       {"maps=arena\nenemy_color=" + std::string(k16MiB, '0') + "1234\n"},
       0x1234},
      {"16 MiB map name", {"maps=" + std::string(k16MiB, 'm') + ",arena\nenemy_color=12\n"}, 0x12},
      {"folder in place of the file: no maps, no colours", Folder(), kHostWhite},
  };
  for (const EnemyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EnemyNameColour(c.content), c.expected);
    TearDown();
    SetUp();
  }
}

TEST_F(HostileSettingsTest, SocialLinkLines) {
  const std::vector<TextCase> cases = {
      {"NUL inside the link ends what the shell sees", {"btnA=http://a\0b\n"s}, "http://a"},
      {"NUL inside the name", {"btn\0A=http://a\n"s}, "(host)"},
      {"byte-order mark is part of the first name", {kBom + "btnA=http://a\n"}, "(host)"},
      {"CRLF ends the line", {"btnB=http://b\r\nbtnA=http://a\r\n"s}, "http://a"},
      {"lone CR is whitespace inside one line",
       {"btnA=http://a\rbtnB=http://b\n"s},
       "http://abtnB=http://b"},
      {"no final line feed", {"btnA = http://a"s}, "http://a"},
      {"16 MiB link",
       {"btnA=http://" + std::string(k16MiB, 'l') + "\n"},
       "http://" + std::string(k16MiB, 'l')},
      {"folder in place of the file: no links", Folder(), "(host)"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SocialLink(c.content), c.expected);
    TearDown();
    SetUp();
  }
}

// 4 KiB of random bytes in each mod's file (mod_enemy's after a map line, so that it reads
// on): no crash, no hang, and a text the mod shows stays within its buffer.
TEST_F(HostileSettingsTest, EveryModSurvivesRandomBytes) {
  const struct {
    const char* mod;
    std::function<void(const std::string&)> start_and_read;
  } mods[] = {
      {"clock",
       [this](const std::string& bytes) { EXPECT_LT(ClockCaption({bytes}).size(), 128u); }},
      {"power", [this](const std::string& bytes) { EXPECT_LE(PowerLabel({bytes}).size(), 31u); }},
      {"enemy", [this](const std::string& bytes) { EnemyNameColour({"maps=arena\n" + bytes}); }},
      {"social", [this](const std::string& bytes) { SocialLink({bytes}); }},
  };
  for (const auto& mod : mods) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(std::string(mod.mod) + ", seed " + std::to_string(seed));
      mod.start_and_read(RandomBytes(4096, seed));
      TearDown();
      SetUp();
    }
  }
  // The mods made with scripts/new-mod that read a file: the host still gets what the mod's
  // host_calls.txt says.
  for (reliability::ModId id : reliability::AllMods()) {
    const hostsim::RoutineRow* routine = reliability::KitRoutineOf(id);
    if (routine == nullptr || !reliability::HasSettings(id)) continue;
    for (unsigned seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(std::string(routine->mod) + ", seed " + std::to_string(seed));
      Place(std::string("vornik.mod.") + routine->mod, {RandomBytes(4096, seed)});
      StartMod(routine->mod, folder_.dir());
      EXPECT_EQ(reliability::CallKitRoutine(*routine, true), "");
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
