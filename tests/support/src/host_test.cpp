// The fixture every mod test uses.
#include <hostsim/host.h>
#include <hostsim/probe.h>

#include <cstdio>
#include <stdexcept>

#include "modtest/modtest.h"

namespace modtest {
namespace {

// Records a non-fatal failure, so the test carries on after a broken call.
void ReportProbeFailure(const hostsim::ProbeFailure& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "0x%lx", static_cast<unsigned long>(failure.target));
  ADD_FAILURE() << "stack probe: the call of host " << address
                << " broke its calling convention: " << failure.what;
}

}  // namespace

void HostTest::SetUp() {
  hostsim::LayOut();
  hostsim::Reset();
  hostsim::SetProbeFailureHook(&ReportProbeFailure);
}

// The probe hook stays installed while mods stop and unload, so failures in their Stop are still
// reported.
void HostTest::TearDown() {
  while (!mods_.empty()) mods_.pop_back();  // stops started mods, then unloads
  hostsim::Reset();
  hostsim::SetProbeFailureHook(nullptr);
}

loader::Mod& HostTest::LoadMod(const std::string& short_name) {
  std::unique_ptr<loader::Mod> mod = modtest::LoadMod(short_name);
  // gtest reports the exception as a failure of the test and runs TearDown.
  if (!mod) throw std::runtime_error("mod_" + short_name + " could not be loaded");
  // The vector holds pointers, so references handed out earlier stay valid when it grows.
  mods_.push_back(std::move(mod));
  return *mods_.back();
}

loader::Mod& HostTest::AdoptMod(std::unique_ptr<loader::Mod> mod) {
  if (!mod) throw std::runtime_error("no mod to adopt");
  mods_.push_back(std::move(mod));
  return *mods_.back();
}

loader::Mod& HostTest::StartMod(const std::string& short_name, const std::string& dir) {
  // The fixture owns the mod before Start runs, so TearDown unloads it even if Start throws.
  loader::Mod& mod = LoadMod(short_name);
  mod.Start(dir);
  return mod;
}

// Finds the mod by address and destroys it, after which the caller's reference is dead. A mod the
// fixture does not hold is ignored.
void HostTest::UnloadMod(loader::Mod& mod) {
  for (auto it = mods_.begin(); it != mods_.end(); ++it) {
    if (it->get() == &mod) {
      mods_.erase(it);
      return;
    }
  }
}

}  // namespace modtest
