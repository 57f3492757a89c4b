// What every mod test needs: the built mod next to the test executable, loaded with the
// loader stand-in into a laid-out host simulator; a settings folder; a fixture that resets the
// simulator and turns stack-probe failures into test failures.
//
//   class ClockTest : public modtest::HostTest {};
//   TEST_F(ClockTest, ShowsServerTime) {
//     modtest::SettingsFolder settings;
//     settings.Write("vornik.mod.clock", "%H:%M\n");
//     loader::Mod& mod = StartMod("clock", settings.dir());
//     ...drive hostsim::game::..., assert on hostsim::EventsOf(...)...
//   }
#pragma once

#include <gtest/gtest.h>

#include <loader/loader.h>

#include <memory>
#include <string>
#include <vector>

namespace modtest {

// Folder of the running test executable (build/<preset>/bin).
using loader::ExecutableDir;
// Sets the process's time zone (for the mods in it too) to two hours east of UTC without
// daylight saving: the same rule for glibc and the Windows runtime, so clock texts are fixed.
void FixTimeZone();
// Path of the built mod "mod_<short_name>.so" / ".dll" next to the executable.
std::string ModPath(const std::string& short_name);
// The Windows import redirections that hand a mod the simulator's tick counter and shell.
std::vector<loader::ImportOverride> HostImportOverrides();

// Loads a mod file (a path) into the laid-out host with HostImportOverrides. Null and a gtest
// failure when it cannot be loaded.
std::unique_ptr<loader::Mod> LoadModFile(const std::string& path);
// The same for the built mod "mod_<short_name>".
std::unique_ptr<loader::Mod> LoadMod(const std::string& short_name);

// A fresh, empty settings folder in a folder of its own under the system's temporary folder,
// both removed with everything in them when the object goes. The mods open "<dir>\<mod name>.cfg"
// with a literal backslash: on Linux that names a file "<leaf>\<mod name>.cfg" in the folder's
// parent, on Windows a file inside the folder; Write and Remove handle both.
class SettingsFolder {
 public:
  SettingsFolder();
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  // The text the mod's Start receives.
  const std::string& dir() const { return dir_; }
  // Where the mod will look for its settings: dir + "\\" + mod_name + ".cfg".
  std::string SettingsPath(const std::string& mod_name) const;
  // Writes the file byte for byte (binary: "\r\n" stays "\r\n").
  void Write(const std::string& mod_name, const std::string& content) const;
  void Remove(const std::string& mod_name) const;

 private:
  std::string parent_;
  std::string dir_;
};

// Fixture: lays out the host (once per process), resets it before and after each test, and
// reports every stack-probe failure as a gtest failure. Mods loaded through LoadMod/StartMod
// are stopped (if started) and unloaded in TearDown, in reverse order of loading.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads mod_<short_name>; the test fails at once (fatal) when it cannot be loaded.
  loader::Mod& LoadMod(const std::string& short_name);
  // Loads it and calls Start(dir).
  loader::Mod& StartMod(const std::string& short_name, const std::string& dir);
  // Stops (if started) and unloads the mod now.
  void UnloadMod(loader::Mod& mod);
  // Takes a mod loaded some other way into the fixture's care, as LoadMod's mods are.
  loader::Mod& AdoptMod(std::unique_ptr<loader::Mod> mod);

 private:
  std::vector<std::unique_ptr<loader::Mod>> mods_;
};

}  // namespace modtest
