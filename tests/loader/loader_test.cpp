// The loader stand-in on two small test modules: identity, start with the folder, stop,
// unload, several at once in any order, and the Windows calls the module makes reaching the
// simulator (on Windows through the import overrides).
#include <hostsim/hostsim.h>
#include <loader/loader.h>
#include <modtest/modtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace {

// The tests read this record through the pointer a module exports, so the order and types of the
// fields must match the module's own definition exactly. Nothing checks that at build time.
struct TestModuleState {
  int info_calls;
  int starts;
  int stops;
  int loaded;
  unsigned long long ticks;
  void* thread;
  void* shell_result;
  char dir[260];
};

std::string ModulePath(const std::string& which) {
#ifdef _WIN32
  return modtest::ExecutableDir() + "\\loader_testmod_" + which + ".dll";
#else
  return modtest::ExecutableDir() + "/loader_testmod_" + which + ".so";
#endif
}

// Gives the module's live record, not a copy, so counts read through it change as the mod runs,
// and the pointer must not be used once the module is unloaded. The result is null when the export
// is absent.
TestModuleState* StateOf(const loader::Mod& mod) {
  using StateFn = TestModuleState* (*)();
  auto fn = reinterpret_cast<StateFn>(mod.Symbol("TestModuleStatePointer"));
  return fn ? fn() : nullptr;
}

class LoaderTest : public modtest::HostTest {
 protected:
  // EXPECT_NE only records a failure, because a fatal assertion cannot be used in a function that
  // returns a value. Callers therefore assert on the pointer before they use it.
  std::unique_ptr<loader::Mod> Load(const std::string& which) {
    std::unique_ptr<loader::Mod> mod = modtest::LoadModFile(ModulePath(which));
    EXPECT_NE(mod, nullptr);
    return mod;
  }
};

TEST_F(LoaderTest, IdentifyFillsTheLoadersRecord) {
  auto mod = Load("a");
  ASSERT_TRUE(mod);
  const loader::ModIdentity& identity = mod->Identify();
  EXPECT_STREQ(identity.name, "test.module.a");
  EXPECT_STREQ(identity.version, "0.1");
  EXPECT_STREQ(identity.author, "hostsim");
  EXPECT_EQ(identity.code, 3);
  EXPECT_EQ(StateOf(*mod)->loaded, 1) << "static initialisation ran at load";
}

TEST_F(LoaderTest, GetModInformationWritesIntoTheCallersRecord) {
  auto mod = Load("b");
  ASSERT_TRUE(mod);
  loader::ModIdentity record;
  // Filling the record with 0xFF first makes untouched bytes visible. "test.module.b" takes 13
  // characters and a terminator at index 13, so index 14 is the first byte past the string and
  // must still be 0xFF.
  std::memset(&record, 0xFF, sizeof record);
  mod->GetModInformation(&record);
  EXPECT_STREQ(record.name, "test.module.b");
  EXPECT_EQ(static_cast<unsigned char>(record.name[sizeof "test.module.b"]), 0xFF);
  EXPECT_EQ(record.code, 3);
}

TEST_F(LoaderTest, StartHandsOverTheFolderAndTheModReachesTheSimulatorsWindowsCalls) {
  auto mod = Load("a");
  ASSERT_TRUE(mod);
  // The value needs more than 32 bits. A tick count cut to 32 bits anywhere on the way would come
  // back as 0x34567890 and fail the comparison below.
  hostsim::SetTickCount(0x1234567890ull);
  mod->Start("C:\\mods\\settings");
  const TestModuleState* state = StateOf(*mod);
  EXPECT_EQ(state->starts, 1);
  EXPECT_STREQ(state->dir, "C:\\mods\\settings");
  EXPECT_EQ(state->ticks, 0x1234567890ull);
  // On Windows, -2 is the pseudo-handle that GetCurrentThread returns.
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(state->thread), -2);
  ASSERT_EQ(hostsim::ShellOpens().size(), 1u);
  EXPECT_EQ(hostsim::ShellOpens()[0].verb, "open");
  EXPECT_EQ(hostsim::ShellOpens()[0].file, "C:\\mods\\settings");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(state->shell_result), hostsim::kShellExecuteResult);
  mod->Stop();
  EXPECT_EQ(state->stops, 1);
}

// Orders of operations on two modules: 'L'oad, 'S'tart, s'T'op, 'U'nload, then the module.
class Orders : public LoaderTest, public ::testing::WithParamInterface<const char*> {};

// Each step is three characters: operation, module letter, space. In "La Lb Sa ", index 6 gives
// 'S' and 'a', which is reported as step 2. After each step every module still loaded is compared
// with its expected counts, so a call that reached the wrong module shows at once.
TEST_P(Orders, EachModuleSeesOnlyItsOwnCalls) {
  std::map<char, std::unique_ptr<loader::Mod>> mods;
  std::map<char, std::pair<int, int>> expected;  // starts, stops
  const std::string steps = GetParam();
  for (std::size_t i = 0; i + 1 < steps.size(); i += 3) {
    const char op = steps[i];
    const char which = steps[i + 1];
    switch (op) {
      case 'L':
        mods[which] = Load(std::string(1, which));
        ASSERT_TRUE(mods[which]);
        expected[which] = {0, 0};
        break;
      case 'S':
        mods[which]->Start(std::string("dir-") + which);
        ++expected[which].first;
        break;
      case 'T':
        mods[which]->Stop();
        ++expected[which].second;
        break;
      case 'U':
        // Erasing the entry destroys the Mod object, which unloads the module. The expected counts
        // go with it, as its state can no longer be read.
        mods.erase(which);
        expected.erase(which);
        break;
    }
    for (const auto& [name, mod] : mods) {
      const TestModuleState* state = StateOf(*mod);
      ASSERT_NE(state, nullptr);
      EXPECT_EQ(state->starts, expected[name].first) << steps << " at step " << i / 3;
      EXPECT_EQ(state->stops, expected[name].second) << steps << " at step " << i / 3;
      if (state->starts) {
        EXPECT_EQ(state->dir, std::string("dir-") + name);
      }
    }
  }
}

// The last two orders nest one module's whole life inside the other's: b within a, then a within
// b.
INSTANTIATE_TEST_SUITE_P(Loader, Orders,
                         ::testing::Values("La Lb Sa Sb Ta Tb Ub Ua ", "La Lb Sb Sa Ta Tb Ua Ub ",
                                           "La Sa Lb Sb Tb Ub Ta Ua ", "Lb Sb La Sa Ta Ua Tb Ub "));

TEST_F(LoaderTest, DestroyingAStartedModStopsItBeforeUnloading) {
  auto keeper = Load("a");  // keeps the file loaded, so its state can be read afterwards
  ASSERT_TRUE(keeper);
  auto mod = Load("a");
  ASSERT_TRUE(mod);
  mod->Start("x");
  // Loading a file that is already loaded gives the same image with one more reference, so the
  // stop made by this destructor shows in the state read through keeper.
  mod.reset();
  EXPECT_EQ(StateOf(*keeper)->stops, 1);
}

TEST_F(LoaderTest, AFileWithoutAllThreeExportsOrNoFileIsNotLoaded) {
  std::string error;
  EXPECT_EQ(loader::Mod::Load(ModulePath("incomplete"), modtest::HostImportOverrides(), &error),
            nullptr);
  EXPECT_NE(error.find("Stop"), std::string::npos) << error;
  // Cleared so that the message of the first failure cannot satisfy the check on the second.
  error.clear();
  EXPECT_EQ(loader::Mod::Load(ModulePath("missing"), {}, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(LoaderTest, SettingsFolderFilesAreWhereTheModsLook) {
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.clock", "%H:%M\r\nsecond line\n");
  const std::string path = folder.dir() + "\\vornik.mod.clock.cfg";
  EXPECT_EQ(folder.SettingsPath("vornik.mod.clock"), path);
  // Binary mode keeps the C runtime on Windows from turning "\r\n" into "\n", so the comparison
  // sees the bytes as they were written.
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char text[64] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(text, length), "%H:%M\r\nsecond line\n");
}

}  // namespace
