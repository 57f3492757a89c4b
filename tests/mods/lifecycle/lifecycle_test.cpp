// Every mod through the loader: the identity record it fills, and the host routines its Start
// patches and its Stop restores, in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include "mod_list.h"

namespace {

struct ModCase {
  std::string short_name;
  std::string name;
  std::string version;  // "" for a kit mod: its own suite checks the version and author
  std::string author;
  bool has_settings;
  std::vector<std::uintptr_t> hooked;
};

const ModCase kHandWired[] = {
    {"clock", "vornik.mod.clock", "1.0", "Tarnel", true, {0x50AF50, 0x4CBE70, 0x4CD2E0}},
    {"enemy", "vornik.mod.enemy", "1.0", "Tarnel", true, {0x470690, 0x507090, 0x4D9210, 0x4DB820}},
    {"power", "vornik.mod.power", "1.1", "Tarnel", true, {0x510D80, 0x502B00, 0x470690}},
    {"social", "vornik.mod.social", "1.0", "Tarnel", true, {0x473BF0}},
    {"cooldown", "vornik.mod.cooldown", "1.0", "Tarnel", false, {0x4ED500, 0x48F200}},
    {"itemlv", "vornik.mod.itemlv", "1.0", "Tarnel", false, {0x488F00, 0x488BD0}},
    {"title", "vornik.mod.title", "1.1", "Tarnel", false, {0x4A1DC0, 0x470690}},
};

// Every mod of cmake/ModList.cmake: the seven above, and each mod made with scripts/new-mod
// with the one routine laid out for it (its version and author are its own: any text that
// fits).
std::vector<ModCase> AllMods() {
  const std::vector<std::string> names = MODS_ALL_NAMES;
  const std::vector<std::string> with_settings = MODS_WITH_SETTINGS_NAMES;
  std::vector<ModCase> mods;
  for (const std::string& short_name : names) {
    const bool has_settings =
        std::find(with_settings.begin(), with_settings.end(), short_name) != with_settings.end();
    ModCase found = {short_name, "vornik.mod." + short_name, "", "", has_settings, {}};
    for (const ModCase& mod : kHandWired) {
      if (mod.short_name == short_name) found = mod;
    }
    if (const hostsim::RoutineRow* kit = hostsim::KitRoutineOf(short_name)) {
      found.hooked = {kit->address};
    }
    mods.push_back(found);
  }
  return mods;
}

// gtest names a failing case by its mod, not by the record's bytes.
void PrintTo(const ModCase& mod, std::ostream* out) {
  *out << mod.short_name;
}

class ModLifecycleTest : public modtest::HostTest, public ::testing::WithParamInterface<ModCase> {};

INSTANTIATE_TEST_SUITE_P(Mods, ModLifecycleTest, ::testing::ValuesIn(AllMods()),
                         [](const auto& info) { return info.param.short_name; });

TEST_P(ModLifecycleTest, FillsItsIdentityAndLeavesTheRestOfTheRecordAlone) {
  loader::ModIdentity record;
  std::memset(&record, 0xFF, sizeof record);
  LoadMod(GetParam().short_name).GetModInformation(&record);

  EXPECT_STREQ(record.name, GetParam().name.c_str());
  if (GetParam().version.empty()) {
    EXPECT_NE(record.version[0], '\0');
    EXPECT_NE(record.author[0], '\0');
  } else {
    EXPECT_STREQ(record.version, GetParam().version.c_str());
    EXPECT_STREQ(record.author, GetParam().author.c_str());
  }
  EXPECT_EQ(record.code, 3);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  const struct {
    std::size_t offset, size;
    const char* text;
  } fields[] = {{0, 128, record.name}, {128, 64, record.version}, {192, 64, record.author}};
  for (const auto& field : fields) {
    for (std::size_t i = field.offset + std::strlen(field.text) + 1; i < field.offset + field.size;
         ++i) {
      ASSERT_EQ(bytes[i], 0xFF) << "byte " << i;
    }
  }
}

TEST_P(ModLifecycleTest, StartPatchesEveryHookedRoutineAndStopRestoresIt) {
  const ModCase& mod = GetParam();
  ASSERT_FALSE(mod.hooked.empty()) << "no hooked routine is known for mod_" << mod.short_name;
  std::vector<std::vector<std::uint8_t>> original;
  for (std::uintptr_t address : mod.hooked) original.push_back(hostsim::StubBytes(address));

  // An empty folder: the mods with settings keep their defaults and hook all the same; the
  // others never read the folder text at all, so it may point anywhere.
  modtest::SettingsFolder empty;
  loader::Mod& loaded = LoadMod(mod.short_name);
  if (mod.has_settings) {
    loaded.Start(empty.dir());
  } else {
    loaded.StartRaw(reinterpret_cast<const char*>(16));
  }
  for (std::size_t i = 0; i < mod.hooked.size(); ++i) {
    EXPECT_EQ(hostsim::CurrentBytes(mod.hooked[i], 1)[0], 0xE9) << std::hex << mod.hooked[i];
  }

  loaded.Stop();
  for (std::size_t i = 0; i < mod.hooked.size(); ++i) {
    EXPECT_EQ(hostsim::CurrentBytes(mod.hooked[i], original[i].size()), original[i])
        << std::hex << mod.hooked[i];
  }
}

}  // namespace
