#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "modframe/frame.h"
#include "modframe/winapi.h"
#include "recording_detours.h"

namespace {

using modframe::Hook;
using modframe::ModDefinition;
using modframe::SettingsPathRule;

using RoutineFn = int (*)(int);
// None of the three is called here; the tests compare only their addresses. The different sums
// keep the bodies distinct, so a linker that folds identical functions cannot give two hooks one
// address.
int ReplacementA(int v) {
  return v + 1;
}
int ReplacementB(int v) {
  return v + 2;
}
int ReplacementC(int v) {
  return v + 3;
}

// Plain numbers, not callable code, so nothing may call through these slots. The tests compare the
// addresses of the slots themselves, not what they hold.
RoutineFn g_slotA = reinterpret_cast<RoutineFn>(0x470690);
RoutineFn g_slotB = reinterpret_cast<RoutineFn>(0x507090);
RoutineFn g_slotC = reinterpret_cast<RoutineFn>(0x4D9210);

// The order counts: the attach and detach tests match the recorded calls with kHooks[i] by
// position. A further hook also changes the 3 in Definition and the expected call lists.
const Hook kHooks[] = {
    modframe::MakeHook(&g_slotA, &ReplacementA),
    modframe::MakeHook(&g_slotB, &ReplacementB),
    modframe::MakeHook(&g_slotC, &ReplacementC),
};

std::vector<std::string> g_settingsPaths;
void RecordSettingsPath(const char* path) {
  g_settingsPaths.push_back(path);
  recording::Calls().push_back({"Settings"});
}

ModDefinition Definition(SettingsPathRule rule, modframe::SettingsStep step = &RecordSettingsPath) {
  return modframe::DefineMod("vornik.mod.test", "1.0", "Tarnel", step, rule, kHooks);
}

std::vector<std::string> Operations() {
  std::vector<std::string> names;
  for (const auto& call : recording::Calls()) names.push_back(call.operation);
  return names;
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording::Calls().clear();
    recording::SetResult(NO_ERROR);
    g_settingsPaths.clear();
  }
};

TEST_F(FrameTest, InformationLeavesBytesAfterEachTerminatorAlone) {
  modframe::ModInformation info;
  // The 0xFF fill makes a stray write visible, such as zero padding after a string. The version
  // starts at byte 128 and takes 4 bytes with its terminator, so bytes 132 to 191 must still hold
  // 0xFF.
  std::memset(&info, 0xFF, sizeof info);
  const ModDefinition mod = Definition(SettingsPathRule::kMustFit);
  modframe::FillModInformation(mod, &info);

  EXPECT_STREQ(info.name, "vornik.mod.test");
  EXPECT_STREQ(info.version, "1.0");
  EXPECT_STREQ(info.author, "Tarnel");
  EXPECT_EQ(info.code, 3);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
  for (std::size_t i = std::strlen(info.name) + 1; i < 128; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
  for (std::size_t i = 128 + 4; i < 192; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
  for (std::size_t i = 192 + 7; i < 256; ++i) ASSERT_EQ(bytes[i], 0xFF) << i;
}

TEST_F(FrameTest, StartReadsSettingsThenAttachesEveryHookInOneTransaction) {
  modframe::StartMod(Definition(SettingsPathRule::kMustFit), "C:\\game\\mods");

  const std::vector<std::string> expected = {
      "Settings", "RestoreAfterWith", "Begin",  "UpdateThread",
      "Attach",   "Attach",           "Attach", "Commit"};
  EXPECT_EQ(Operations(), expected);
  ASSERT_EQ(g_settingsPaths.size(), 1u);
  EXPECT_EQ(g_settingsPaths[0], "C:\\game\\mods\\vornik.mod.test.cfg");
  const auto& calls = recording::Calls();
  // Entry 3 is UpdateThread, after Settings, RestoreAfterWith and Begin; the three attaches follow
  // at 4, 5 and 6.
  EXPECT_EQ(calls[3].first, GetCurrentThread());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[4 + i].first, kHooks[i].slot);
    EXPECT_EQ(calls[4 + i].second, kHooks[i].replacement);
  }
}

TEST_F(FrameTest, StopDetachesInTheOrderStartAttached) {
  modframe::StopMod(Definition(SettingsPathRule::kMustFit));

  const std::vector<std::string> expected = {"Begin",  "UpdateThread", "Detach",
                                             "Detach", "Detach",       "Commit"};
  EXPECT_EQ(Operations(), expected);
  const auto& calls = recording::Calls();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[2 + i].first, kHooks[i].slot);
    EXPECT_EQ(calls[2 + i].second, kHooks[i].replacement);
  }
}

TEST_F(FrameTest, StartGoesOnWhenEveryDetoursCallFails) {
  recording::SetResult(ERROR_INVALID_OPERATION);
  modframe::StartMod(Definition(SettingsPathRule::kMustFit), "dir");
  EXPECT_EQ(Operations().back(), "Commit");
  // As many entries as in a successful start: a failed call does not cut the sequence short.
  EXPECT_EQ(Operations().size(), 8u);
}

TEST_F(FrameTest, ModWithoutSettingsNeverReadsDir) {
  // An address that would fault if the frame read through it.
  const char* unreadable = reinterpret_cast<const char*>(16);
  modframe::StartMod(Definition(SettingsPathRule::kMustFit, nullptr), unreadable);
  // One entry fewer than a full start, because a null step leaves out Settings.
  EXPECT_EQ(Operations().size(), 7u);
  EXPECT_EQ(Operations().front(), "RestoreAfterWith");
}

// At the edge, 239 + 20 gives 259 characters and fits; 240 + 20 gives 260, where kMustFit leaves
// the settings unread and kCutTo259 shortens the path. path_length is not checked when
// settings_read is false.
struct PathCase {
  std::size_t dir_length;
  SettingsPathRule rule;
  bool settings_read;
  std::size_t path_length;
};

class SettingsPathTest : public FrameTest, public ::testing::WithParamInterface<PathCase> {};

// "\vornik.mod.test.cfg" adds 20 characters to the folder.
INSTANTIATE_TEST_SUITE_P(Lengths, SettingsPathTest,
                         ::testing::Values(PathCase{239, SettingsPathRule::kMustFit, true, 259},
                                           PathCase{240, SettingsPathRule::kMustFit, false, 0},
                                           PathCase{1000, SettingsPathRule::kMustFit, false, 0},
                                           PathCase{239, SettingsPathRule::kCutTo259, true, 259},
                                           PathCase{240, SettingsPathRule::kCutTo259, true, 259},
                                           PathCase{1000, SettingsPathRule::kCutTo259, true, 259}));

TEST_P(SettingsPathTest, TooLongPathFollowsTheModsRuleAndHooksAreStillInstalled) {
  const PathCase& c = GetParam();
  const std::string dir(c.dir_length, 'd');
  modframe::StartMod(Definition(c.rule), dir.c_str());

  ASSERT_EQ(g_settingsPaths.size(), c.settings_read ? 1u : 0u);
  if (c.settings_read) {
    EXPECT_EQ(g_settingsPaths[0].size(), c.path_length);
    EXPECT_EQ(g_settingsPaths[0].substr(0, 10), std::string(10, 'd'));
  }
  const std::vector<std::string> operations = Operations();
  EXPECT_EQ(operations.back(), "Commit");
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "Attach"), 3);
}

}  // namespace
