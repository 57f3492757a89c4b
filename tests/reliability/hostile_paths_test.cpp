// Settings folders whose path is 255, 256, 300 and 1000 characters long (and the two lengths
// around the last one that fits). The three mods that need the whole path keep their
// defaults and still install every hook once "<dir>\<name>.cfg" no longer fits in 259
// characters; mod_power cuts the path to 259 characters and reads whatever file that names.
#include <gtest/gtest.h>

#include <string>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "reliability_support.h"

namespace {

namespace game = hostsim::game;
using hostsim::Routine;

constexpr std::size_t kLongestPath = 259;

// A hook's jump stands where the host routine's first bytes were.
bool Hooked(std::uintptr_t routine) {
  const std::vector<std::uint8_t> laid_out = hostsim::StubBytes(routine);
  return hostsim::CurrentBytes(routine, 5) !=
         std::vector<std::uint8_t>(laid_out.begin(), laid_out.begin() + 5);
}

// A folder path of exactly `length` characters under the temporary folder.
std::string FolderOfLength(std::size_t length) {
  std::string folder = reliability::TemporaryFolder() + reliability::Separator() + "rel" +
                       std::to_string(length) + "-";
  if (folder.size() > length) throw std::logic_error("temporary folder too long");
  folder.append(length - folder.size(), 'd');
  return folder;
}

class HostilePathTest : public modtest::HostTest {
 protected:
  void TearDown() override {
    HostTest::TearDown();
    for (const std::string& path : written_) reliability::RemoveFileAt(path);
  }

  void WriteAt(const std::string& path, const std::string& content) {
    reliability::WriteFileAt(path, content);
    written_.push_back(path);
  }

  std::vector<std::string> written_;
};

// mod_social: the link of "btnA" when the settings file says "btnA=http://a".
TEST_F(HostilePathTest, SocialReadsOnlyAPathThatFits) {
  const std::string name = "vornik.mod.social";
  const std::size_t longest_folder = kLongestPath - 1 - name.size() - 4;
  for (std::size_t length : {longest_folder, longest_folder + 1, std::size_t{255}, std::size_t{256},
                             std::size_t{300}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::string dir = FolderOfLength(length);
    const std::string path = dir + "\\" + name + ".cfg";
    if (path.size() <= kLongestPath) WriteAt(path, "btnA=http://a\n");
    StartMod("social", dir);
    game::HandleControlClick(hostsim::NewElement("btnA"));
    if (path.size() <= kLongestPath) {
      ASSERT_EQ(hostsim::ShellOpens().size(), 1u);
      EXPECT_EQ(hostsim::ShellOpens()[0].file, "http://a");
    } else {
      EXPECT_TRUE(hostsim::ShellOpens().empty());  // no links, and the hook still ran:
      EXPECT_EQ(hostsim::CountOf(Routine::kHandleControlClick), 1u);
    }
    EXPECT_TRUE(Hooked(hostsim::addr::kHandleControlClick));
    TearDown();
    SetUp();
  }
}

// mod_clock: the format "%H" when its file is read, the default format when not.
TEST_F(HostilePathTest, ClockReadsOnlyAPathThatFits) {
  modtest::FixTimeZone();
  const std::string name = "vornik.mod.clock";
  const std::size_t longest_folder = kLongestPath - 1 - name.size() - 4;
  for (std::size_t length : {longest_folder, longest_folder + 1, std::size_t{255}, std::size_t{256},
                             std::size_t{300}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::string dir = FolderOfLength(length);
    const std::string path = dir + "\\" + name + ".cfg";
    if (path.size() <= kLongestPath) WriteAt(path, "%H\n");
    StartMod("clock", dir);
    void* label = hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
    game::LabelLookup();
    hostsim::SetPendingServerTimeText("[02-23 14:05:33:0]");
    game::ServerTimeUpdate(0);
    game::ClockUpdate(5000);
    const std::string caption = hostsim::ElementCaption(label);
    EXPECT_TRUE(Hooked(hostsim::addr::kClockUpdate));
    if (path.size() <= kLongestPath) {
      EXPECT_EQ(caption, "14");
    } else {
      EXPECT_EQ(caption.substr(0, 15), "14:05:34 23.02.");
    }
    TearDown();
    SetUp();
  }
}

// mod_enemy: the enemy colour the file names, or no highlight at all (no maps by default).
TEST_F(HostilePathTest, EnemyReadsOnlyAPathThatFits) {
  const std::string name = "vornik.mod.enemy";
  const std::size_t longest_folder = kLongestPath - 1 - name.size() - 4;
  for (std::size_t length : {longest_folder, longest_folder + 1, std::size_t{255}, std::size_t{256},
                             std::size_t{300}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::string dir = FolderOfLength(length);
    const std::string path = dir + "\\" + name + ".cfg";
    if (path.size() <= kLongestPath) WriteAt(path, "maps=arena\nenemy_color=123\n");
    StartMod("enemy", dir);
    hostsim::CharacterSpec player;
    player.id = 1;
    hostsim::SetPlayerCharacter(hostsim::NewCharacter(player));
    hostsim::CharacterSpec enemy;
    enemy.id = 2;
    game::EnterMap(hostsim::NewMapInfo("arena"));
    game::DrawNameplate(hostsim::NewNameplate(hostsim::NewCharacter(enemy), 0xFFFFFFFF), 0, 0, 0);
    const std::uint32_t colour = hostsim::EventsOf(Routine::kDrawNameplate).back().read.at(0);
    EXPECT_EQ(colour, path.size() <= kLongestPath ? 0x123u : 0xFFFFFFFFu);
    EXPECT_TRUE(Hooked(hostsim::addr::kEnterMap));
    TearDown();
    SetUp();
  }
}

// mod_power: the path cut to 259 characters names the file it reads, whatever its name.
TEST_F(HostilePathTest, PowerReadsThePathCutTo259Characters) {
  const std::string name = "vornik.mod.power";
  const std::size_t longest_folder = kLongestPath - 1 - name.size() - 4;
  for (std::size_t length : {longest_folder, longest_folder + 1, std::size_t{255}, std::size_t{256},
                             std::size_t{300}, std::size_t{1000}}) {
    SCOPED_TRACE(length);
    const std::string dir = FolderOfLength(length);
    const std::string cut = (dir + "\\" + name + ".cfg").substr(0, kLongestPath);
    WriteAt(cut, "cut {:power:}\n");
    StartMod("power", dir);
    game::ServerMessageHandler(hostsim::NewServerMessage({}, {5, 42, 0xFFFFFFFF}));
    hostsim::CharacterSpec wanted;
    wanted.id = 5;
    game::DrawNameplate(hostsim::NewNameplate(hostsim::NewCharacter(wanted)), 0, 0, 0);
    ASSERT_EQ(hostsim::CountOf(Routine::kWriteText), 1u);
    EXPECT_EQ(hostsim::EventsOf(Routine::kWriteText)[0].text, "cut 42");
    TearDown();
    SetUp();
  }
}

}  // namespace
